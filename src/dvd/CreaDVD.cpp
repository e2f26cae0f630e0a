/*
 * Asks for a name and turns it into an empty collection file. Text is filtered on its way into the
 * box: an event filter drops refused keys, and a validator cleans whatever else changes the text.
 * Applying then runs checks in a fixed order (usable, short enough, not yet taken) before the file
 * is created. Each failure shows a message and leaves the window open; success closes it, as
 * Annulla does without creating anything.
 */
#include "dvd/CreaDVD.h"

#include "dvd/CollectionFiles.h"
#include "dvd/CollectionLook.h"
#include "storage/TextCodec.h"
#include "ui/FieldHighlight.h"
#include "ui/Guida.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/PictureButton.h"
#include "ui/TextSettings.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace {

const QString msgNomeVuoto = QStringLiteral(
    "Attenzione: per creare il nuovo archivio è necessario indicare il nome della nuova collezione di DVD.");
const QString msgNomeEsistente =
    QStringLiteral("Attenzione: una collezione di DVD con il nome indicato già esiste.\r\n\r\n"
                   "Inserire un nome diverso oppure, se si desidera aprire la collezione di DVD già creata, "
                   "premere il pulsante Apri collezione esistente.");
// A name whose photo file names would be longer than the file system allows.
const QString msgNomeLungo =
    QStringLiteral("Attenzione: il nome indicato è troppo lungo per i file delle foto della collezione.\r\n\r\n"
                   "Indicare un nome più breve per la nuova collezione di DVD.");
const QString msgCreata =
    QStringLiteral("Il file di archivio relativo alla nuova collezione di DVD è stato creato con successo.\r\n\r\n"
                   "E' ora possibile visualizzarlo nell'elenco delle collezioni esistenti.");

// Every change of the name box passes through here, whether typed, pasted,
// dropped or set: the refused characters are taken out before the text is
// accepted, so no way of entering text can bring them in.
class NameValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Repairs the text instead of rejecting it, so the answer is Acceptable in every case and a
    // paste keeps its good characters.
    State validate(QString& input, int& pos) const override
    {
        const QString clean = dvd::withoutRefusedChars(input);
        // Comparing lengths is enough, because the filter only removes characters and never
        // replaces one.
        if (clean.size() != input.size()) {
            // Moves the cursor back by the number of characters removed before it, which must be
            // counted while input still holds the old text. With "ab:cd" and the cursor at 3,
            // "ab:" shrinks to "ab", so pos becomes 2 and stays between b and c.
            pos -= int(input.left(pos).size() - dvd::withoutRefusedChars(input.left(pos)).size());
            input = clean;
        }
        return Acceptable;
    }
};

// A refused key is discarded outright, so that it does not even replace a selection.
class RefusedKeys : public QObject {
public:
    using QObject::QObject;
    // Returning true keeps the event from the box. Keys without text, such as the arrows, pass,
    // and so do those whose text is a control code, such as Backspace: only the refused name
    // characters are tested here, since blocking control codes would disable editing keys.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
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
    // QLineEdit does not take ownership of a validator, nor an object of its event filters; giving
    // both the box as parent is what deletes them with it.
    txtFile->setValidator(new NameValidator(txtFile));
    txtFile->installEventFilter(new RefusedKeys(txtFile));
    ui::applyHighlightA(txtFile);

    btnApplica =
        dvd::look::makeCommand(panel, QStringLiteral("btnApplica"), QStringLiteral(":/dvd/coll_btn_applica.svg"),
                               QStringLiteral("Applica e chiudi"), QRect(360, 430, 280, 52));
    btnAnnulla =
        dvd::look::makeCommand(panel, QStringLiteral("btnAnnulla"), QStringLiteral(":/dvd/coll_btn_annulla.svg"),
                               QStringLiteral("Annulla"), QRect(670, 430, 200, 52));
    imgGuida = dvd::look::makeHelpIcon(panel);

    // Never shown: it only carries the full path of the collection being created, written by
    // btnApplicaClick.
    lblFile = new QLabel(panel);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->hide();

    connect(btnApplica, &QAbstractButton::clicked, this, &TfrmCreaDVD::btnApplicaClick);
    connect(btnAnnulla, &QAbstractButton::clicked, this, &TfrmCreaDVD::btnAnnullaClick);
    connect(imgGuida, &QAbstractButton::clicked, this, &TfrmCreaDVD::imgGuidaClick);

    // Must come after the widgets are made, since FormCreate uses txtFile.
    FormCreate();
}

void TfrmCreaDVD::FormCreate()
{
    ui::applyTextSettings();
    // The box itself holds at most 250 characters, so the length test in isUsableCollectionName
    // cannot be what fails on applying.
    txtFile->setMaxLength(dvd::maxCollectionNameLength);
}

void TfrmCreaDVD::FormShow()
{
    txtFile->clear();
    txtFile->setFocus();
}

void TfrmCreaDVD::btnApplicaClick()
{
    // Cleared first, so that a name refused below does not leave the path of an earlier attempt
    // behind.
    lblFile->clear();

    const QString name = storage::trimmed(txtFile->text());
    // The name box lets no refused character in, so only a blank name fails here.
    if (!dvd::isUsableCollectionName(name)) {
        ui::Messages::warning(this, msgNomeVuoto);
        txtFile->setFocus();
        return;
    }
    // The photo suffix "_Foto_" plus ten digits plus ".jpg" takes 20 of the 255 bytes, leaving 235
    // for the name. A name the box accepts can therefore still be too long here, and the count is
    // in bytes, not characters.
    if (!dvd::collectionNameFits(name)) {
        ui::Messages::warning(this, msgNomeLungo);
        txtFile->setFocus();
        return;
    }

    const QString path = dvd::collectionPath(name);
    lblFile->setText(path);

    // Checked separately to give the user a clear message. A file that appears between this test
    // and the creation is still not overwritten, because createEmptyCollection opens with NewOnly
    // and reports the failure.
    if (dvd::collectionExists(path)) {
        ui::Messages::warning(this, msgNomeEsistente);
        return;
    }

    const dvd::CreateResult created = dvd::createEmptyCollection(path);
    if (!created.ok) {
        ui::Messages::error(this, created.error);
        return;
    }

    ui::Messages::information(this, msgCreata);
    close();
}

void TfrmCreaDVD::btnAnnullaClick() { close(); }

void TfrmCreaDVD::imgGuidaClick() { ui::showHelp(this, ui::HelpTopic::Dvd); }
