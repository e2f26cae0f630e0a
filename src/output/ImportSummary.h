#pragma once
// The import's second window, TfrmImportaRiepilogo: it reads the whole file
// once to tell what the import will make of it, and on Importa writes the new
// archive, with a progress bar in the window for both passes, either of which
// Annulla stops.
#include "exchange/Importer.h"
#include "ui/DialogForm.h"

#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace output {

// The two passes of an import and the words of its summary: a table's or a
// catalogue's.
struct ImportPasses {
    QString source; // the file read
    std::function<exchange::PlanResult(const exchange::PassProgress&)> plan;
    std::function<exchange::ImportOutcome(const exchange::PassProgress&)> import;
    // The summary's lines; `othersToNotes` as the check box stands.
    std::function<QStringList(const exchange::ImportCounts&, bool othersToNotes)> lines;
    // A catalogue has no columns window: the choice of putting the fields
    // with no place into the notes is offered here (chkNote), and handed to
    // the import through this.
    std::function<void(bool othersToNotes)> chooseOthersToNotes;
};

class ImportSummaryWindow : public ui::DialogForm {
    Q_OBJECT
public:
    // A table, with the columns already chosen.
    ImportSummaryWindow(const exchange::ImportTarget& target, const exchange::ColumnMapping& mapping,
                        const exchange::ImportRequest& request, const QString& collectionName,
                        QWidget* parent = nullptr);
    ImportSummaryWindow(ImportPasses passes, const QString& collectionName, QWidget* parent = nullptr);

    // How the window ended: Cancelled when Annulla stopped it (or nothing was
    // done yet), SourceFault when the file could not be read to its end, and
    // otherwise what the import gave.
    const exchange::ImportOutcome& outcome() const { return outcome_; }
    // The summary shown, once the file has been read.
    const QStringList& lines() const { return lines_; }
    // True once the summary is shown and Importa can be pressed.
    bool isReady() const { return stage_ == Stage::Planned; }

    // The window's texts, quoted once.
    static const QString caption;
    static const QString readingText;
    static const QString readyText;
    static const QString importingText;
    static const QString notesOption; // the check box a catalogue's summary offers

public slots:
    void btnImportaClick();
    void btnAnnullaClick();
    void chkNoteClick();

protected:
    void FormShow() override;
    void FormClose() override;
    // While a pass runs, closing the window only asks the pass to stop: the
    // window closes when the pass has.
    void done(int result) override;

private:
    enum class Stage { Waiting, Planning, Planned, Importing, Closed };

    void plan();
    bool progressed(qint64 done, qint64 total);
    bool busy() const { return stage_ == Stage::Planning || stage_ == Stage::Importing; }

    const ImportPasses passes_;
    exchange::ImportCounts planned_;
    exchange::ImportOutcome outcome_;
    QStringList lines_;
    Stage stage_ = Stage::Waiting;
    bool cancelRequested_ = false;

    QTextEdit* txtRiepilogo_ = nullptr;
    QLabel* lblAvanzamento_ = nullptr;
    QProgressBar* prgAvanzamento_ = nullptr;
    QPushButton* btnImporta_ = nullptr;
    QCheckBox* chkNote_ = nullptr;
};

} // namespace output
