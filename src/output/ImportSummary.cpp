/*
 * Runs an import in two passes inside one modal window: a planning pass that counts what the file
 * holds, then the import once the user confirms. Both passes run on the window's own thread and
 * call progressed(), which moves the bar, lets events through and answers whether to go on. Since
 * clicks can therefore arrive in the middle of a pass, stage_ decides what each slot may do, and
 * done() turns a close into a stop request while a pass runs. The caller reads outcome() after the
 * window has closed.
 */
#include "output/ImportSummary.h"

#include "exchange/ImportTexts.h"
#include "output/ImportLook.h"
#include "ui/Kit.h"
#include "ui/Look.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace output {

const QString ImportSummaryWindow::caption = QStringLiteral(" Lumivo - Importazione: riepilogo");
const QString ImportSummaryWindow::readingText = QStringLiteral("Lettura del file in corso...");
const QString ImportSummaryWindow::readyText =
    QStringLiteral("Premere Importa per creare la collezione, Annulla per uscire senza creare nulla.");
const QString ImportSummaryWindow::notesOption =
    QStringLiteral("Riporta nelle note i campi che non hanno un posto nella scheda, come «Nome campo: valore»");
const QString ImportSummaryWindow::importingText = QStringLiteral("Importazione delle schede in corso...");

namespace {

const QSize clientSize(900, 620);
// The bar counts thousandths of the pass, whatever the size of the file.
constexpr int progressSteps = 1000;

} // namespace

namespace {

// Wraps a table import in the functions the window works with. The mapping and the request are
// copied into them, but the target is held by reference and must outlive the window.
// chooseOthersToNotes stays empty, which is how the constructor knows to show no check box.
ImportPasses tablePasses(const exchange::ImportTarget& target, const exchange::ColumnMapping& mapping,
                         const exchange::ImportRequest& request)
{
    ImportPasses passes;
    passes.source = request.source;
    passes.plan = [&target, mapping, request](const exchange::PassProgress& progress) {
        return exchange::planImport(request.source, target, mapping, progress);
    };
    passes.import = [&target, mapping, request](const exchange::PassProgress& progress) {
        return exchange::importTable(request, target, mapping, progress);
    };
    passes.lines = [&target, mapping](const exchange::ImportCounts& counts, bool) {
        return exchange::summaryLines(counts, target, mapping);
    };
    return passes;
}

} // namespace

ImportSummaryWindow::ImportSummaryWindow(const exchange::ImportTarget& target, const exchange::ColumnMapping& mapping,
                                         const exchange::ImportRequest& request, const QString& collectionName,
                                         QWidget* parent)
    : ImportSummaryWindow(tablePasses(target, mapping, request), collectionName, parent)
{
}

// The parameter is moved into passes_, so the body must read passes_ and not passes.
ImportSummaryWindow::ImportSummaryWindow(ImportPasses passes, const QString& collectionName, QWidget* parent)
    : ui::DialogForm(parent), passes_(std::move(passes))
{
    // Set before anything runs, so each way out that stores no other outcome reads as cancelled.
    outcome_.result = exchange::ImportOutcome::Result::Cancelled;

    importlook::setUp(*this, QStringLiteral("TfrmImportaRiepilogo"), caption, clientSize);
    importlook::heading(this, QStringLiteral("Riepilogo dell'importazione"));
    importlook::subheading(
        this, QStringLiteral("Dal file %1 alla nuova collezione %2.")
                  .arg(importlook::quoted(QFileInfo(passes_.source).fileName()), importlook::quoted(collectionName)));

    // A catalogue's option takes a line below the summary.
    const bool offersNotes = bool(passes_.chooseOthersToNotes);
    // With the option the card ends at 104 + 378 = 482, above the check box at 488; without it the
    // card ends at 520, above the label at 528.
    const QWidget* sfondo = importlook::card(this, QRect(12, 104, clientSize.width() - 24, offersNotes ? 378 : 416));
    txtRiepilogo_ =
        importlook::linesView(this, QStringLiteral("txtRiepilogo"), sfondo->geometry().adjusted(10, 10, -10, -10));

    lblAvanzamento_ = ui::kit::label(this, QStringLiteral("lblAvanzamento"), readingText, QRect(20, 528, 540, 42), 10,
                                     true, ui::look::navyInk, true);
    prgAvanzamento_ = new QProgressBar(this);
    prgAvanzamento_->setObjectName(QStringLiteral("prgAvanzamento"));
    prgAvanzamento_->setGeometry(20, 574, 540, 20);
    prgAvanzamento_->setRange(0, progressSteps);
    prgAvanzamento_->setValue(0);

    QPushButton* annulla = ui::kit::button(this, QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"),
                                           QRect(clientSize.width() - 332, 562, 150, 40), ui::kit::ButtonRole::Other);
    btnImporta_ = ui::kit::button(this, QStringLiteral("btnImporta"), QStringLiteral("Importa"),
                                  QRect(clientSize.width() - 170, 562, 150, 40));
    // Stays disabled until plan() has counts to show.
    btnImporta_->setEnabled(false);
    if (offersNotes) {
        chkNote_ = importlook::notesCheckBox(this, notesOption, QRect(20, 488, clientSize.width() - 40, 30));
        chkNote_->setChecked(true);
        // clicked comes from the user only, so setting the initial state in code does not run
        // chkNoteClick.
        connect(chkNote_, &QCheckBox::clicked, this, &ImportSummaryWindow::chkNoteClick);
    }
    connect(annulla, &QPushButton::clicked, this, &ImportSummaryWindow::btnAnnullaClick);
    connect(btnImporta_, &QPushButton::clicked, this, &ImportSummaryWindow::btnImportaClick);
}

// Only a window still Waiting starts the pass, so showing it again later does not read the file
// twice.
void ImportSummaryWindow::FormShow()
{
    // The pass starts once the window is on screen, so that its bar is seen
    // moving and Annulla can be pressed while it runs.
    if (stage_ == Stage::Waiting)
        QTimer::singleShot(0, this, &ImportSummaryWindow::plan);
}

// A plan() still queued when the window closes finds this stage and returns without reading the
// file.
void ImportSummaryWindow::FormClose() { stage_ = Stage::Closed; }

// QDialog's accept() and reject() end here, so the check covers Annulla as well as the other ways
// of closing. The result passed during a pass is dropped: plan() or btnImportaClick closes the
// window with its own when the pass returns.
void ImportSummaryWindow::done(int result)
{
    if (busy()) {
        cancelRequested_ = true;
        return;
    }
    ui::DialogForm::done(result);
}

bool ImportSummaryWindow::progressed(qint64 done, qint64 total)
{
    // Multiplied before dividing, as whole numbers would lose the fraction: 3 of 8 gives 3000 / 8
    // = 375 thousandths. With a total of zero the bar stays where it is.
    if (total > 0)
        prgAvanzamento_->setValue(int(std::clamp<qint64>(done * progressSteps / total, 0, progressSteps)));
    // The pass runs here, between the window's events: they are let through so
    // that the bar is drawn and Annulla is heard.
    QCoreApplication::processEvents();
    return !cancelRequested_;
}

// Runs the counting pass and ends either with the window closed or with the summary shown and
// Importa enabled.
void ImportSummaryWindow::plan()
{
    if (stage_ != Stage::Waiting)
        return;
    stage_ = Stage::Planning;
    const exchange::PlanResult planned =
        passes_.plan({[this](qint64 done, qint64 total) { return progressed(done, total); }});
    // The pass is over, so busy() must be false before reject(); otherwise done() would only note
    // another stop request and the window would stay open.
    stage_ = Stage::Waiting;
    // The flag is checked too, for an Annulla that came too late for the pass to notice.
    // Cancelling goes before a fault, so the user who stopped is not told of one.
    if (planned.cancelled || cancelRequested_) {
        reject();
        return;
    }
    if (planned.fault.isFault()) {
        // No message here: the caller finds the fault in outcome() and tells it.
        outcome_.result = exchange::ImportOutcome::Result::SourceFault;
        outcome_.fault = planned.fault;
        reject();
        return;
    }
    stage_ = Stage::Planned;
    // Kept so that chkNoteClick can word the summary again without another pass over the file.
    planned_ = planned.counts;
    // The box is read only now, so a click made during the pass counts. Without a box the argument
    // is true.
    lines_ = passes_.lines(planned_, !chkNote_ || chkNote_->isChecked());
    importlook::showLines(txtRiepilogo_, lines_);
    prgAvanzamento_->setValue(progressSteps);
    prgAvanzamento_->hide();
    lblAvanzamento_->setText(readyText);
    btnImporta_->setEnabled(true);
    btnImporta_->setFocus();
}

// Runs the import and closes the window whatever its outcome.
void ImportSummaryWindow::btnImportaClick()
{
    if (stage_ != Stage::Planned)
        return;
    stage_ = Stage::Importing;
    btnImporta_->setEnabled(false);
    lblAvanzamento_->setText(importingText);
    prgAvanzamento_->setValue(0);
    prgAvanzamento_->show();
    if (chkNote_) {
        // Locked first, then handed over, so the choice the import works with is the one left on
        // screen.
        chkNote_->setEnabled(false);
        passes_.chooseOthersToNotes(chkNote_->isChecked());
    }
    outcome_ = passes_.import({[this](qint64 done, qint64 total) { return progressed(done, total); }});
    stage_ = Stage::Planned;
    // An Annulla that came after the last rows were read finds the archive
    // written: what was done stands, and is told.
    ui::DialogForm::done(outcome_.result == exchange::ImportOutcome::Result::Done ? Accepted : Rejected);
}

// During a pass this only asks it to stop; otherwise the window closes with the outcome still
// cancelled.
void ImportSummaryWindow::btnAnnullaClick() { reject(); }

void ImportSummaryWindow::chkNoteClick()
{
    // While the counts are not there yet, the click only changes the box; plan() reads it when it
    // finishes.
    if (stage_ != Stage::Planned)
        return;
    lines_ = passes_.lines(planned_, chkNote_->isChecked());
    importlook::showLines(txtRiepilogo_, lines_);
}

} // namespace output
