/*
 * Runs the window that creates a DVD collection, either as an empty file or filled from a chosen
 * spreadsheet or catalogue. Both commands trim the name box's text and pass it to checkNewName,
 * which shows any refusal itself and leaves the new file's path in the hidden label lblFile. The
 * creating step reads the path back from that label, so it may run only after a check that
 * returned true. A finished import is kept in two members until the window closes, when FormClose
 * hands it to the card editor.
 */
#include "dvd/CreaDVD.h"

#include "dvd/CollectionFiles.h"
#include "dvd/CollectionLook.h"
#include "dvd/CollectionTexts.h"
#include "dvd/DVD.h"
#include "dvd/DvdImport.h"
#include "output/ImportWindow.h"
#include "storage/TextCodec.h"
#include "ui/FieldHighlight.h"
#include "ui/FileDialogs.h"
#include "ui/Guida.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/PictureButton.h"
#include "ui/StatusLine.h"
#include "ui/TextSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace {

const QString& msgNomeVuoto = dvd::texts::nameEmpty;
const QString& msgNomeEsistente = dvd::texts::nameExists;
const QString& msgNomeLungo = dvd::texts::nameTooLong;
const QString msgCreata =
    QStringLiteral("Il file di archivio relativo alla nuova collezione di DVD è stato creato con successo.\r\n\r\n"
                   "E' ora possibile visualizzarlo nell'elenco delle collezioni esistenti.");
// The blank line parts these fixed words from the system's own description, which btnImportaClick
// appends.
const QString msgNonCreata = dvd::texts::notCreated + QStringLiteral("\r\n\r\n");

const QString hintImporta = QStringLiteral(
    "Crea la nuova collezione con i film di un foglio di calcolo o di un altro programma di catalogazione.");
const QString importTitle = QStringLiteral("Importa da file");
// Captions and patterns alternate, separated by "|", and the patterns of one entry are separated
// by ";". A new format has to be added to the joint first entry as well as to its own group, in
// the caption and in the patterns.
const QString importFilter = QStringLiteral(
    "Fogli di calcolo e cataloghi (*.csv; *.txt; *.xlsx; *.tc; *.gcs; *.xml)|*.csv;*.txt;*.xlsx;*.tc;*.gcs;*.xml|"
    "Fogli di calcolo (*.csv; *.txt; *.xlsx)|*.csv;*.txt;*.xlsx|"
    "Cataloghi di Tellico, GCstar e Ant Movie Catalog (*.tc; *.gcs; *.xml)|*.tc;*.gcs;*.xml|"
    "Tutti i file (*.*)|*.*");

// The name a collection takes from the file it is imported from, when the box
// gives none: the file's name without its extension, as the box would take it.
QString nameFromFile(const QString& source)
{
    // completeBaseName drops only the last extension, so "Film.2020.csv" proposes "Film.2020".
    QString name = dvd::withoutRefusedChars(storage::trimmed(QFileInfo(source).completeBaseName()));
    // This is the same limit as the box's maximum length. Without the cut the box would shorten
    // the proposal by itself, and the name shown would differ from the one imported under.
    if (name.size() > dvd::maxCollectionNameLength) {
        name.truncate(dvd::maxCollectionNameLength);
        // The limit counts UTF-16 units, so the cut can fall inside a surrogate pair. The orphaned
        // first half is dropped, which leaves 249 units instead of 250.
        if (name.back().isHighSurrogate())
            name.chop(1);
    }
    // Trimmed again because taking out characters or cutting can bare a space at the end: "Film ç"
    // becomes "Film " and then "Film". The result may be empty, which checkNewName refuses.
    return storage::trimmed(name);
}

// The folder the import's file dialog last chose, in this session.
QString& lastImportFolder()
{
    // Returned by reference so that btnImportaClick can assign to it; empty until a first file has
    // been chosen.
    static QString folder;
    return folder;
}

// The folder the import's file dialog opens on: the last one chosen, at first
// the user's documents, the home folder where either is gone.
QString importFolder()
{
    for (const QString& folder :
         {lastImportFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

// Every change of the name box passes through here, whether typed, pasted,
// dropped or set: the refused characters are taken out before the text is
// accepted, so no way of entering text can bring them in.
class NameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        const QString clean = dvd::withoutRefusedChars(input);
        if (clean.size() != input.size()) {
            // The cursor moves back by the number of characters dropped to its left. With "a:b?c"
            // and the cursor at 4, the left part "a:b?" shrinks to "ab", so the cursor lands at 2,
            // still after the b. This has to be worked out before input is overwritten below.
            pos -= int(input.left(pos).size() - dvd::withoutRefusedChars(input.left(pos)).size());
            input = clean;
        }
        // Even an empty text is acceptable here; a blank name is refused only when a command is
        // pressed.
        return Acceptable;
    }
};

// A refused key is discarded outright, so that it does not even replace a selection.
class RefusedKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Returning true stops the key before the box sees it. Only the refused name characters
        // are looked for, not control codes, so Backspace and similar keys, whose text is a
        // control code, still work.
        return !text.isEmpty() && std::any_of(text.begin(), text.end(), dvd::isRefusedNameChar);
    }
};

} // namespace

TfrmCreaDVD::TfrmCreaDVD(QWidget* parent) : ui::Form(parent)
{
    setUpWorkingWindow(QStringLiteral("TfrmCreaDVD"), QStringLiteral(" Lumivo - Creazione collezione DVD"),
                       ui::look::colour(ui::look::workingTop));

    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("panCreaDVD"));
    setDesignPanel(panel, QSize(dvd::look::panelWidth, 600));

    // The card is made before the controls because later children of a panel are stacked above
    // earlier ones, and the name box and commands lie within its area.
    dvd::look::makeCard(panel, QStringLiteral(":/dvd/coll_scheda_crea.svg"), QRect(0, 290, dvd::look::panelWidth, 250));
    dvd::look::makeInstructions(
        panel, QStringLiteral("Creazione collezione DVD"),
        {QStringLiteral(
             "Indicare il nome della nuova collezione nella casella sottostante e fare clic su Applica e chiudi."),
         QStringLiteral(
             "Il nome attribuito apparirà nell'elenco visualizzato tramite il pulsante Apri collezione esistente."),
         QStringLiteral("Premere Annulla per uscire da questa schermata senza creare una nuova collezione di DVD.")});

    auto* icoIcona03 = new ui::Picture(QStringLiteral(":/dvd/coll_icona03.svg"), panel);
    icoIcona03->setObjectName(QStringLiteral("icoIcona03"));
    icoIcona03->setGeometry(800, 54, 56, 56);
    auto* icoIcona04 = new ui::Picture(QStringLiteral(":/dvd/coll_icona04.svg"), panel);
    icoIcona04->setObjectName(QStringLiteral("icoIcona04"));
    icoIcona04->setGeometry(866, 54, 56, 56);

    auto* icoMano = new ui::Picture(QStringLiteral(":/dvd/coll_mano.svg"), panel);
    icoMano->setObjectName(QStringLiteral("icoMano"));
    icoMano->setGeometry(70, 330, 64, 64);

    txtFile = new QLineEdit(panel);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setFont(ui::look::verdana(16, true));
    txtFile->setGeometry(150, 334, 720, 52);
    // A line edit does not own its validator, so the box is also given as parent, which deletes
    // the validator with it. The key filter below is tied to the box in the same way.
    txtFile->setValidator(new NameValidator(txtFile));
    txtFile->installEventFilter(new RefusedKeys(txtFile));
    ui::applyHighlightA(txtFile);

    btnApplica =
        dvd::look::makeCommand(panel, QStringLiteral("btnApplica"), QStringLiteral(":/dvd/coll_btn_applica.svg"),
                               QStringLiteral("Applica e chiudi"), QRect(360, 430, 280, 52));
    btnAnnulla =
        dvd::look::makeCommand(panel, QStringLiteral("btnAnnulla"), QStringLiteral(":/dvd/coll_btn_annulla.svg"),
                               QStringLiteral("Annulla"), QRect(670, 430, 200, 52));
    btnImporta =
        dvd::look::makeCommand(panel, QStringLiteral("btnImporta"), QStringLiteral(":/dvd/coll_btn_importa.svg"),
                               QStringLiteral("Importa da file..."), QRect(70, 430, 260, 52));
    imgGuida = dvd::look::makeHelpIcon(panel);

    panInfo = new QLabel(panel);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setGeometry(QRect(0, 556, dvd::look::panelWidth, 28));
    panInfo->setAlignment(Qt::AlignCenter);
    panInfo->setTextFormat(Qt::PlainText);
    panInfo->setStyleSheet(QStringLiteral("QLabel { color: #0B2E59; background: #EAF2F9; border: 1px solid #C9DCEC;"
                                          " border-radius: 6px; font: 12px 'Verdana'; }"));
    auto* statusLine = new ui::StatusLine(panInfo);
    statusLine->addBackground(panel);
    statusLine->addHint(btnImporta, hintImporta);

    // Never shown: it carries the path from checkNewName to the command that creates the file.
    lblFile = new QLabel(panel);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->hide();

    connect(btnApplica, &QAbstractButton::clicked, this, &TfrmCreaDVD::btnApplicaClick);
    connect(btnAnnulla, &QAbstractButton::clicked, this, &TfrmCreaDVD::btnAnnullaClick);
    connect(btnImporta, &QAbstractButton::clicked, this, &TfrmCreaDVD::btnImportaClick);
    connect(imgGuida, &QAbstractButton::clicked, this, &TfrmCreaDVD::imgGuidaClick);

    // Comes last because it sets the length limit on txtFile, which must exist by then.
    FormCreate();
}

void TfrmCreaDVD::FormCreate()
{
    ui::applyTextSettings();
    txtFile->setMaxLength(dvd::maxCollectionNameLength);
}

void TfrmCreaDVD::FormShow()
{
    txtFile->clear();
    txtFile->setFocus();
}

// The tests run from the name alone to the disk: blank, too long, already taken. The path is
// written to lblFile before the last test, so a filled label does not mean that the name was
// accepted; only the return value does.
bool TfrmCreaDVD::checkNewName(const QString& name)
{
    // The name box lets no refused character in, so only a blank name fails here.
    if (!dvd::isUsableCollectionName(name)) {
        ui::Messages::warning(this, msgNomeVuoto);
        txtFile->setFocus();
        return false;
    }
    if (!dvd::collectionNameFits(name)) {
        ui::Messages::warning(this, msgNomeLungo);
        txtFile->setFocus();
        return false;
    }

    const QString path = dvd::collectionPath(name);
    lblFile->setText(path);

    if (dvd::collectionExists(path)) {
        ui::Messages::warning(this, msgNomeEsistente);
        return false;
    }
    return true;
}

void TfrmCreaDVD::btnApplicaClick()
{
    // Drops the path of an earlier attempt, since a name refused as blank or too long leaves the
    // label untouched.
    lblFile->clear();

    const QString name = storage::trimmed(txtFile->text());
    if (!checkNewName(name))
        return;

    // This can still fail after a passed check, for instance when a file has appeared at the path
    // meanwhile. The window then stays open with the name in place for another try.
    const dvd::CreateResult created = dvd::createEmptyCollection(lblFile->text());
    if (!created.ok) {
        ui::Messages::error(this, created.error);
        return;
    }

    ui::Messages::information(this, msgCreata);
    close();
}

void TfrmCreaDVD::btnImportaClick()
{
    lblFile->clear();

    // A name already typed is checked before the file is chosen, so that a
    // refusal comes before any choosing.
    const QString typed = storage::trimmed(txtFile->text());
    if (!typed.isEmpty() && !checkNewName(typed))
        return;

    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Kind::Open;
    request.title = importTitle;
    request.filter = importFilter;
    request.directory = importFolder();
    const QString source = ui::FileDialogs::open(this, request);
    if (source.isEmpty())
        return;
    // Remembered as soon as a file is chosen, even if its name or the import is refused
    // afterwards.
    lastImportFolder() = QFileInfo(source).absolutePath();

    // The name proposed from the file is put into the box, where the user
    // sees it and can change it should it be refused.
    QString name = typed;
    if (name.isEmpty()) {
        name = nameFromFile(source);
        txtFile->setText(name);
        if (!checkNewName(name))
            return;
    }

    // The label holds the accepted path either way: from the first check for a typed name, from
    // the second for one taken from the file.
    const QString path = lblFile->text();
    const output::ImportResult imported = output::importCollection(this, dvd::dvdImportTarget(), source, path, name);
    switch (imported.kind) {
    case output::ImportResult::Kind::Done:
        // Both members must be set before close(), because FormClose reads them to decide where to
        // go.
        importedPath_ = imported.path;
        importedName_ = name;
        close();
        return;
    case output::ImportResult::Kind::Exists:
        ui::Messages::warning(this, msgNomeEsistente);
        return;
    case output::ImportResult::Kind::WriteFailed:
        ui::Messages::error(this, msgNonCreata + imported.error);
        return;
    case output::ImportResult::Kind::Cancelled:
    case output::ImportResult::Kind::Unreadable: // told by the import
        return;
    }
}

void TfrmCreaDVD::btnAnnullaClick() { close(); }

void TfrmCreaDVD::FormClose()
{
    // Taking the values out empties the members, so a later closing without an import does not
    // open the old collection again.
    const QString path = std::exchange(importedPath_, QString());
    const QString name = std::exchange(importedName_, QString());
    // Without an import, or when setEditor was never called, the window closes by the base form's
    // course. Otherwise the editor gets its collection before it is shown, and the base step is
    // skipped.
    if (!path.isEmpty() && editor_) {
        editor_->openCollection(path, name);
        ui::showWindow(editor_);
        return;
    }
    ui::Form::FormClose();
}

void TfrmCreaDVD::imgGuidaClick() { ui::showHelp(this, ui::HelpTopic::Dvd); }
