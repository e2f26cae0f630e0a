#pragma once
// The attachment window TfrmAllegaCartella: three attached files per card,
// copied into the shared folder "Documenti_Allegati".
#include "storage/Archive.h"
#include "storage/AttachmentStore.h"
#include "ui/DialogForm.h"

#include <QString>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace output {

// Opens the window on the card's held; the six trimmed texts when the user
// applied them, nullopt when the window was cancelled.
std::optional<storage::AttachmentSlots> editAttachments(QWidget* owner, const QString& callerWord,
                                                        const storage::AttachmentSlots& held);

} // namespace output

class TfrmAllegaCartella : public ui::DialogForm {
    Q_OBJECT
public:
    explicit TfrmAllegaCartella(QWidget* owner = nullptr);

    // The caller word ("dvd", "anagrafica", "registi") and the card's slots.
    void fill(const QString& callerWord, const storage::AttachmentSlots& held);
    // The six texts as "Applica e chiudi" left them; nothing when the window
    // was cancelled or its caller word names no editor.
    std::optional<storage::AttachmentSlots> applied() const { return applied_; }

    // How long a copy runs before its progress window appears (milliseconds).
    static void setProgressDelay(int milliseconds);

private slots:
    void txtFile01Change() { fileChanged(0); }
    void txtFile02Change() { fileChanged(1); }
    void txtFile03Change() { fileChanged(2); }
    void btnSfoglia01Click() { chooseFile(0); }
    void btnSfoglia02Click() { chooseFile(1); }
    void btnSfoglia03Click() { chooseFile(2); }
    void btnApri01Click() { openFile(0); }
    void btnApri02Click() { openFile(1); }
    void btnApri03Click() { openFile(2); }
    void imgCancella01Click() { clearFile(0); }
    void imgCancella02Click() { clearFile(1); }
    void imgCancella03Click() { clearFile(2); }
    void btnApplicaClick();
    void btnAnnullaClick();

private:
    void buildSlot(int slot, int top);
    void fileChanged(int slot);
    void chooseFile(int slot);
    void openFile(int slot);
    void clearFile(int slot);
    // Brings the chosen file into the folder, with a progress window for a
    // long copy; how it got there and under which name, nothing when it did not.
    std::optional<storage::AttachResult> copyIn(const QString& source, const QString& name);

    std::array<QLineEdit*, 3> txtFile_ {};
    std::array<QLineEdit*, 3> txtDesc_ {};
    std::array<QPushButton*, 3> btnApri_ {};
    QLabel* lblMemory_ = nullptr;
    std::optional<storage::AttachmentSlots> applied_;
};
