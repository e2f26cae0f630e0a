#pragma once
// The filmography window of a stored person card (TfrmFilmografiaAttori,
// TfrmFilmografiaRegisti): the films of the card listed one line each, found
// in the list, printed, added and modified one entry at a time. The window is
// one class; its descriptor says which twin it is.
//
// It is a dialog: the person editor creates it for one card, runs it modally
// and destroys it. The list panel shows first; "Aggiungi film" or "Modifica
// film" moves to the entry panel for good, and either "Chiudi" closes.
#include "people/FilmographyDescriptors.h"
#include "storage/ListLines.h"
#include "ui/DialogForm.h"

#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QListView;
namespace output {
class ListPanel;
}
class QPushButton;

namespace people {

class FilmographyWindow : public ui::DialogForm {
    Q_OBJECT
public:
    static constexpr QSize designSize {1000, 640};

    // stageName: the editor's txtNome, trimmed; position: the card's number,
    // which names the filmography file for good.
    FilmographyWindow(const FilmographyDescriptor& descriptor, const QString& stageName, qint64 position,
                      QWidget* parent = nullptr);

    const FilmographyDescriptor& descriptor() const { return descriptor_; }
    // The listed lines (decoded on asking) and the one selected, -1 when none.
    QStringList lines() const;
    QListView* list() const;
    // The five entry boxes in the order of the record and of the Enter cycle.
    const QList<QLineEdit*>& entryBoxes() const { return boxes_; }

public slots:
    void btnAggiungiClick();
    void btnModificaClick();
    void btnSalvaClick();
    void btnTrovaClick();
    void btnStampaClick();
    void btnChiudiClick();
    void cmdCloseClick();

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void buildListPanel();
    void buildEntryPanel();
    void showEntryPanel();

    const FilmographyDescriptor& descriptor_;
    QString stageName_;
    qint64 position_;

    QWidget* panContainer_ = nullptr;
    QWidget* panCosti_ = nullptr;
    QLabel* lblTitolo_ = nullptr;
    QLabel* lblTotale_ = nullptr;
    QLabel* lblFile_ = nullptr; // the filmography file, fixed when the window shows
    QLabel* lblPosizione_ = nullptr; // the entry being edited; empty for a new one
    QLineEdit* txtTrova_ = nullptr;
    output::ListPanel* list_ = nullptr;
    bool readOnly_ = false; // the file could not be opened for writing when shown
    QList<QLineEdit*> boxes_; // txtAnno, txtTitolo, txtGenere, fourth box, txtDurata
};

} // namespace people
