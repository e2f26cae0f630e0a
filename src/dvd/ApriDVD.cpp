/*
 * Builds the window over the DVD archives and decides what happens once it closes. Two hidden
 * labels carry the state: lblMemory holds the word that says where control goes next, lblFile the
 * path that goes with it. FormShow resets both and fills the list; the buttons change them, and
 * FormClose reads them to choose between the card editor and the base form's own closing. The
 * editor has to be given through setEditor before an archive is opened, or the window closes as if
 * nothing had been chosen.
 */
#include "dvd/ApriDVD.h"

#include "dvd/CollectionFiles.h"
#include "dvd/CollectionLook.h"
#include "dvd/DVD.h"
#include "storage/ArchiveKinds.h"
#include "storage/ProgramFolder.h"
#include "ui/Guida.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/PictureButton.h"
#include "ui/TextSettings.h"

#include <QLabel>
#include <QListWidget>

namespace {

const QString wordHub = QStringLiteral("avvio");
// FormClose compares lblMemory with this word, so it must differ from wordHub: were they equal,
// Annulla would open the editor too.
const QString wordEditor = storage::archiveIdentity(storage::ArchiveKind::Dvd).callerWord;

const QString msgElencoVuoto = QStringLiteral("Attenzione: l'elenco non contiene nessuna collezione di DVD.");
const QString msgSelezionaApri = QStringLiteral(
    "Attenzione: selezionare la collezione di DVD dall'elenco prima di premere il pulsante Apri archivio.");
const QString msgSelezionaElimina = QStringLiteral(
    "Attenzione: selezionare dall'elenco la collezione di DVD da eliminare prima di premere il pulsante del cestino.");
const QString msgConfermaElimina = QStringLiteral(
    "Si sta per eliminare la collezione di DVD selezionata. Si ricorda che il file eliminato non potrà essere "
    "recuperato.\r\n\r\nSi conferma l'eliminazione dell'archivio?");
const QString msgNonPiuPresente =
    QStringLiteral("Attenzione: la collezione di DVD selezionata non è più presente nella cartella del programma.");
// checkSelection puts the listed name in place of %1.
const QString msgNomeIlleggibile =
    QStringLiteral("Attenzione: il nome del file %1 contiene caratteri che il sistema non riconosce, perciò Lumivo "
                   "non può aprire né eliminare la collezione. Rinominare il file nella cartella del programma "
                   "e riprovare.");
const QString msgEliminata = QStringLiteral("La collezione di DVD è stata eliminata con successo.");
const QString msgNonEliminata = QStringLiteral("Non è stato possibile eliminare la collezione di DVD selezionata.");

constexpr QRgb countInk = 0xFF1E8A3E; // green

QString countLine(int count)
{
    return QStringLiteral("Sono state create ") + QString::number(count) + QStringLiteral(" collezioni di DVD.");
}

} // namespace

TfrmApriDVD::TfrmApriDVD(QWidget* parent) : ui::Form(parent)
{
    setUpWorkingWindow(QStringLiteral("TfrmApriDVD"), QStringLiteral(" Lumivo - Apertura collezione DVD"),
                       ui::look::colour(ui::look::workingTop));

    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("panApriDVD"));
    setDesignPanel(panel, QSize(dvd::look::panelWidth, 640));

    // Made before the list and the buttons because Qt stacks later siblings above earlier ones:
    // the card covers y 280 to 620, and the list, from 308 to 548, has to lie on top of it.
    dvd::look::makeCard(panel, QStringLiteral(":/dvd/coll_scheda_apri.svg"), QRect(0, 280, dvd::look::panelWidth, 340));
    dvd::look::makeInstructions(
        panel, QStringLiteral("Apertura collezione DVD"),
        {QStringLiteral("Selezionare la collezione di DVD nell'elenco sottostante e premere Apri archivio."),
         QStringLiteral("Fare clic sull'icona del cestino per eliminare la collezione di DVD selezionata."),
         QStringLiteral("Premere Annulla per uscire da questa schermata senza aprire una collezione di DVD.")});

    lstFiles = new QListWidget(panel);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->setGeometry(40, 308, 600, 240);
    // At most one row can be selected, which is why the handlers take the first selected item as
    // the whole choice.
    lstFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lstFiles->setStyleSheet(
        QStringLiteral("QListWidget { background: #FFFFFF; border: 1px solid #87CEEB; color: #000000; }"
                       "QListWidget::item { padding: 2px 4px; }"
                       "QListWidget::item:selected { background: #2B5592; color: #FFFFFF; }"));

    lblCreati = new QLabel(countLine(0), panel);
    lblCreati->setObjectName(QStringLiteral("lblCreati"));
    lblCreati->setFont(ui::look::verdana(12));
    lblCreati->setStyleSheet(ui::look::labelStyle(countInk));
    lblCreati->setGeometry(40, 560, 600, 30);

    btnElimina = dvd::look::makeCommand(panel, QStringLiteral("btnElimina"), QStringLiteral(":/dvd/coll_cestino.svg"),
                                        QStringLiteral("Elimina"), QRect(744, 318, 72, 72));
    btnApri = dvd::look::makeCommand(panel, QStringLiteral("btnApri"), QStringLiteral(":/dvd/coll_btn_apri.svg"),
                                     QStringLiteral("Apri archivio"), QRect(680, 432, 240, 52));
    btnAnnulla =
        dvd::look::makeCommand(panel, QStringLiteral("btnAnnulla"), QStringLiteral(":/dvd/coll_btn_annulla.svg"),
                               QStringLiteral("Annulla"), QRect(700, 500, 200, 52));
    imgGuida = dvd::look::makeHelpIcon(panel);

    lblFile = new QLabel(panel);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->hide();
    // Starting from the hub word means that closing the window before anything is opened never
    // reaches the editor.
    lblMemory = new QLabel(wordHub, panel);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    connect(btnApri, &QAbstractButton::clicked, this, &TfrmApriDVD::btnApriClick);
    connect(btnElimina, &QAbstractButton::clicked, this, &TfrmApriDVD::btnEliminaClick);
    connect(btnAnnulla, &QAbstractButton::clicked, this, &TfrmApriDVD::btnAnnullaClick);
    connect(imgGuida, &QAbstractButton::clicked, this, &TfrmApriDVD::imgGuidaClick);

    FormCreate();
}

void TfrmApriDVD::FormCreate() { ui::applyTextSettings(); }

// Opening an archive leaves the editor word in lblMemory, and FormClose does not clear it. Without
// this reset, a later showing ended with Annulla would go to the editor again.
void TfrmApriDVD::FormShow()
{
    lblMemory->setText(wordHub);
    lblFile->setText(storage::programFolder());
    listCollections();
}

// Rebuilds the rows from the folder, so an earlier selection is lost and returns to the first row.
// Clearing deletes the old items: no pointer to one may be kept across this call.
void TfrmApriDVD::listCollections()
{
    lstFiles->clear();
    const QFont font(QStringLiteral("Courier New"), 14);
    // Already in the program's order (ASCII letters folded); the list keeps it.
    for (const QString& fileName : dvd::listCollectionFiles()) {
        // Giving the list as parent both appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(fileName, lstFiles);
        item->setFont(font);
        item->setForeground(Qt::black);
    }
    // Names no path leads to come last, shown as far as they can be, so that
    // no collection of the folder goes unseen.
    for (const QString& fileName : dvd::listUnreadableCollectionFiles()) {
        auto* item = new QListWidgetItem(fileName, lstFiles);
        item->setFont(font);
        item->setForeground(Qt::darkGray);
        // Marks the row for checkSelection, which refuses it for opening and deleting alike.
        // Ordinary rows carry no such value, and a missing one reads as false.
        item->setData(Qt::UserRole, true);
    }
    // The first collection is really selected, not only drawn as current, so
    // what the list shows is what Apri and the trash icon act on.
    if (lstFiles->count() > 0)
        lstFiles->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    // Unreadable names count too: two ordinary files and one unreadable give 3.
    lblCreati->setText(countLine(lstFiles->count()));
}

// Returns true only when a row with a usable name is selected, so callers may then take the first
// selected item without testing for an empty list. The empty list is tested first to give its own
// message rather than the one about selecting.
bool TfrmApriDVD::checkSelection(const QString& noSelectionWarning)
{
    if (lstFiles->count() == 0) {
        ui::Messages::warning(this, msgElencoVuoto);
        return false;
    }
    if (lstFiles->selectedItems().isEmpty()) {
        ui::Messages::warning(this, noSelectionWarning);
        return false;
    }
    const QListWidgetItem* chosen = lstFiles->selectedItems().first();
    if (chosen->data(Qt::UserRole).toBool()) {
        ui::Messages::warning(this, msgNomeIlleggibile.arg(chosen->text()));
        return false;
    }
    return true;
}

void TfrmApriDVD::btnApriClick()
{
    if (!checkSelection(msgSelezionaApri))
        return;
    // The listed name is used as it is, not trimmed: it is the file's own name,
    // and trimming could point at another collection.
    const QString path = storage::programFolder() + lstFiles->selectedItems().first()->text();
    // Gone, or turned into a dangling link, since the list was read: opening it
    // would create a file, so the list is read again instead.
    if (!dvd::isCollectionFile(path)) {
        ui::Messages::warning(this, msgNonPiuPresente);
        listCollections();
        return;
    }
    // Both labels must be set before close(), since FormClose works from them alone.
    lblFile->setText(path);
    lblMemory->setText(wordEditor);
    close();
}

void TfrmApriDVD::btnEliminaClick()
{
    if (!checkSelection(msgSelezionaElimina))
        return;
    // A deleted collection cannot be recovered: Enter answers No.
    if (!ui::Messages::confirm(this, msgConfermaElimina, ui::Answer::No))
        return;

    // The folder and the name are joined without a separator, so the folder's text must already
    // end with one.
    lblFile->setText(storage::programFolder() + lstFiles->selectedItems().first()->text());
    QString error;
    // Success is judged by what remains on disk, so a file that vanished after being listed still
    // counts as deleted.
    if (dvd::deleteCollection(lblFile->text(), &error))
        ui::Messages::information(this, msgEliminata);
    else
        ui::Messages::error(this, msgNonEliminata + QStringLiteral("\r\n\r\n") + error);

    lblMemory->setText(wordHub);
    lblFile->clear();
    // Read again after a failure as well, so the rows show what the folder really holds.
    listCollections();
}

void TfrmApriDVD::btnAnnullaClick() { close(); }

void TfrmApriDVD::FormClose()
{
    if (lblMemory->text() == wordEditor && editor_) {
        const QString path = lblFile->text();
        // Cuts the folder off by length, which works because btnApriClick built the path by
        // putting that same folder in front. With "/dati/" (6 characters), "/dati/Western.dvd"
        // gives "Western.dvd", and the editor receives the name "Western".
        const QString fileName = path.mid(storage::programFolder().size());
        editor_->openCollection(path, dvd::collectionNameFromFileName(fileName));
        ui::showWindow(editor_);
        // Returning here skips the base closing, which is kept for the case where no archive is
        // handed over.
        return;
    }
    ui::Form::FormClose();
}

void TfrmApriDVD::imgGuidaClick() { ui::showHelp(this, ui::HelpTopic::Dvd); }
