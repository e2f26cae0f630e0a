#include "people/Filmografia.h"
#include "ui/Look.h"

#include "output/ListPanel.h"
#include "storage/ArchiveMessages.h"
#include "storage/CardBrowser.h"
#include "storage/CardLayouts.h"
#include "storage/CodePageBytes.h"
#include "storage/RecordFile.h"
#include "storage/TextCodec.h"
#include "ui/CodePageBox.h"
#include "ui/FieldHighlight.h"
#include "ui/Kit.h"
#include "ui/Messages.h"
#include "ui/PictureButton.h"
#include "ui/TextSettings.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <vector>

namespace people {
namespace {

// Heads both the window and the printed list, so the two read alike.
const QString titlePrefix = QStringLiteral("Filmografia di ");
const QString findHelp = QStringLiteral(
    "Immettere una o più parole consecutive presenti nella scheda in elenco da cercare e premere il pulsante Trova.");
const QString modifyHelp =
    QStringLiteral("Per modificare una voce in elenco, selezionarla con un clic e premere il pulsante Modifica film.");
const QString entryHelp = QStringLiteral("Immettere i dati nei campi sottostanti e premere Salva.");
const QString totalCaption = QStringLiteral("TOTALE FILM:");

const QString msgModificaVuota = QStringLiteral("Modifica non applicabile: la lista non contiene nessuna voce.");
const QString msgModificaSenzaVoce =
    QStringLiteral("Attenzione: selezionare una voce dall'elenco prima di premere il pulsante di modifica.");

// The printed list ends with a rule and the count of the list.
const QString printRule = QStringLiteral("--------------------------");
// The count is appended straight to this text, so the trailing spaces are the gap before the
// number.
const QString printTotal = QStringLiteral("TOTALE FILM:      ");

// The entry boxes in record order: box name (the fourth comes from the
// descriptor), caption, and the warning when it is left empty.
struct EntryField {
    const char* box;
    const char* caption;
    // Null only in the fourth row, where the descriptor's personMissing is shown instead.
    const char* missing;
};
const EntryField entryFields[] = {
    {"txtAnno", "Anno:", "Attenzione: per salvare la scheda è necessario indicare l'anno di produzione del film."},
    {"txtTitolo", "Titolo film:", "Attenzione: per salvare la scheda è necessario indicare il titolo del film."},
    {"txtGenere", "Genere:", "Attenzione: per salvare la scheda è necessario indicare il genere del film."},
    {nullptr, nullptr, nullptr}, // the person of the film: director or leading actor
    {"txtDurata", "Durata:", "Attenzione: per salvare la scheda è necessario indicare la durata del film."},
};
// Counted by hand: it must match the rows of entryFields, the widths in buildEntryPanel and the
// fields of the filmography layout, since loops over all of them run to it.
constexpr int entryCount = 5;

using ui::look::verdana;

// Every entry of a filmography file with a title, its line in file order, each
// line with the entry's position. A missing file is an empty list; nullopt
// when the file cannot be opened or read. The whole file is kept and each line
// built only when the list shows it. The file comes in runs of about 128 KB,
// straight into the buffer the list keeps, and each run's titles are looked at
// as soon as it is read, while its bytes are still in the processor's nearer
// cache: a pass over the whole buffer afterwards would fetch every entry
// again from memory.
std::optional<storage::LineList> readFilmography(const QString& path, const storage::LinePieces& line)
{
    const storage::RecordLayout& layout = storage::filmographyLayout();
    const int size = layout.recordSize();
    storage::RecordFile file(path, size);
    switch (file.openForReading()) {
    case storage::RecordFile::ReadOpen::Opened:
        break;
    case storage::RecordFile::ReadOpen::Missing:
        return storage::LineList();
    case storage::RecordFile::ReadOpen::Failed:
        return std::nullopt;
    }
    const qint64 count = file.count();
    const int title = layout.indexOf(QStringLiteral("txtTitolo"));
    const int offset = layout.offset(title);
    const int capacity = layout.capacity(title);
    const qint64 run = std::max<qint64>(1, (128 << 10) / size);
    QByteArray records(count * size, Qt::Uninitialized);
    char* const data = records.data();
    // While every entry so far has a title nothing is noted; the first one
    // left out starts the list of those that are lines.
    std::vector<quint32> listed;
    bool leftOut = false;
    for (qint64 first = 0; first < count; first += run) {
        const qint64 wanted = std::min(run, count - first);
        if (file.readRunInto(first + 1, wanted, data + first * size) != wanted)
            return std::nullopt; // a read error, or a file cut short while it was read
        for (qint64 k = first; k < first + wanted; ++k) {
            const bool blank = storage::isBlankField(data + k * size, offset, capacity);
            if (blank && !leftOut) {
                leftOut = true;
                listed.reserve(size_t(count - 1));
                for (qint64 j = 0; j < k; ++j)
                    listed.push_back(quint32(j));
            } else if (!blank && leftOut) {
                listed.push_back(quint32(k));
            }
        }
    }
    file.close();
    storage::LineBuilder builder(line, layout);
    if (!leftOut)
        return storage::LineList(std::move(records), size, std::move(builder));
    return storage::LineList(std::move(records), size, std::move(builder), std::move(listed));
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    return ui::kit::label(parent, name, text, geometry, 10, false, ui::look::deepNavy);
}

} // namespace

FilmographyWindow::FilmographyWindow(const FilmographyDescriptor& descriptor, const QString& stageName, qint64 position,
                                     QWidget* parent)
    : ui::DialogForm(parent), descriptor_(descriptor), stageName_(stageName), position_(position)
{
    setUpDialog(descriptor_.formName, descriptor_.caption, designSize);
    setGradient(QColor::fromRgba(ui::look::workingTop), Qt::white);
    ui::applyTextSettings();

    buildListPanel();
    buildEntryPanel();

    lblFile_ = makeLabel(this, QStringLiteral("lblFile"), QString(), QRect());
    lblFile_->hide();
    lblPosizione_ = makeLabel(this, QStringLiteral("lblPosizione"), QString(), QRect());
    lblPosizione_->hide();

    FormCreate();
}

// ---- building ------------------------------------------------------------

void FilmographyWindow::buildListPanel()
{
    panContainer_ = new QWidget(this);
    panContainer_->setObjectName(QStringLiteral("panContainer"));
    panContainer_->setGeometry(QRect(QPoint(0, 0), designSize));

    lblTitolo_ = makeLabel(panContainer_, QStringLiteral("lblTitolo"), descriptor_.titleDesign, QRect(20, 16, 960, 44));
    lblTitolo_->setFont(verdana(18, true));
    lblTitolo_->setAlignment(Qt::AlignCenter);
    lblTitolo_->setStyleSheet(QStringLiteral("color: white; background-color: black;"));

    auto* lblRigo01 = makeLabel(panContainer_, QStringLiteral("lblRigo01"), findHelp, QRect(20, 70, 960, 22));
    lblRigo01->setFont(verdana(10));
    lblRigo01->setStyleSheet(QStringLiteral("color: %1;").arg(ui::look::css(ui::look::deepNavy)));

    list_ = new output::ListPanel(
        panContainer_,
        {QRect(20, 98, 40, 40), QRect(70, 102, 720, 32), QRect(810, 100, 170, 36), QRect(20, 150, 960, 352)},
        QStringLiteral(":/people/film_lente.svg"));
    txtTrova_ = list_->findBox();

    auto* lblRigo03 = makeLabel(panContainer_, QStringLiteral("lblRigo03"), modifyHelp, QRect(20, 508, 960, 22));
    lblRigo03->setFont(verdana(10, true));
    lblRigo03->setStyleSheet(QStringLiteral("color: %1;").arg(ui::look::css(ui::look::crimson)));

    auto* titValoreTotale =
        makeLabel(panContainer_, QStringLiteral("titValoreTotale"), totalCaption, QRect(700, 540, 280, 36));
    titValoreTotale->setFont(verdana(12, true));
    titValoreTotale->setStyleSheet(QStringLiteral("color: white; background-color: black; padding-left: 12px;"));
    lblTotale_ = makeLabel(panContainer_, QStringLiteral("lblTotale"), QStringLiteral("0"), QRect(860, 540, 108, 36));
    lblTotale_->setFont(verdana(12, true));
    lblTotale_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotale_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    ui::kit::picture(panContainer_, QStringLiteral("icoMano01"), QStringLiteral(":/people/film_mano.svg"),
                     QRect(20, 584, 44, 44));
    auto* btnAggiungi = ui::kit::button(panContainer_, QStringLiteral("btnAggiungi"), QStringLiteral("Aggiungi film"),
                                        QRect(68, 588, 200, 38));
    ui::kit::picture(panContainer_, QStringLiteral("icoMano02"), QStringLiteral(":/people/film_mano.svg"),
                     QRect(290, 584, 44, 44));
    auto* btnModifica = ui::kit::button(panContainer_, QStringLiteral("btnModifica"), QStringLiteral("Modifica film"),
                                        QRect(338, 588, 200, 38));
    auto* btnStampa = ui::kit::button(panContainer_, QStringLiteral("btnStampa"), QStringLiteral("Stampa filmografia"),
                                      QRect(580, 588, 230, 38));
    auto* btnChiudi = ui::kit::button(panContainer_, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"),
                                      QRect(830, 588, 150, 38), ui::kit::ButtonRole::Other);

    connect(list_->findButton(), &QPushButton::clicked, this, &FilmographyWindow::btnTrovaClick);
    connect(btnAggiungi, &QPushButton::clicked, this, &FilmographyWindow::btnAggiungiClick);
    connect(btnModifica, &QPushButton::clicked, this, &FilmographyWindow::btnModificaClick);
    connect(btnStampa, &QPushButton::clicked, this, &FilmographyWindow::btnStampaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &FilmographyWindow::btnChiudiClick);
}

void FilmographyWindow::buildEntryPanel()
{
    panCosti_ = new QWidget(this);
    panCosti_->setObjectName(QStringLiteral("panCosti"));
    panCosti_->setGeometry(QRect(QPoint(0, 0), designSize));

    ui::kit::picture(panCosti_, QStringLiteral("imgTitolo"), QStringLiteral(":/people/film_titolo.svg"),
                     QRect(20, 16, 960, 70));
    ui::kit::picture(panCosti_, QStringLiteral("imgGestioneCosti"), QStringLiteral(":/people/film_gestione.svg"),
                     QRect(20, 104, 250, 420));
    ui::kit::picture(panCosti_, QStringLiteral("icoEuro"), QStringLiteral(":/people/film_biglietto.svg"),
                     QRect(290, 104, 44, 44));

    auto* titIstruzioni = makeLabel(panCosti_, QStringLiteral("titIstruzioni"), entryHelp, QRect(344, 108, 636, 36));
    titIstruzioni->setFont(verdana(11, true));
    titIstruzioni->setStyleSheet(QStringLiteral("color: white; background-color: black; padding-left: 12px;"));

    const int boxWidths[entryCount] = {90, 520, 400, 400, 400};
    int y = 176;
    for (int i = 0; i < entryCount; ++i) {
        const EntryField& field = entryFields[i];
        const QString caption = field.caption ? QString::fromUtf8(field.caption) : descriptor_.personLabel;
        auto* label = makeLabel(panCosti_, QStringLiteral("lblCampo%1").arg(i + 1, 3, 10, QLatin1Char('0')), caption,
                                QRect(290, y, 150, 34));
        label->setFont(verdana(11));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(ui::look::css(ui::look::deepNavy)));

        auto* box = new QLineEdit(panCosti_);
        box->setObjectName(field.box ? QString::fromLatin1(field.box) : descriptor_.personBox);
        box->setFont(verdana(12, true));
        box->setGeometry(450, y, boxWidths[i], 34);
        ui::acceptCodePageOnly(box); // what the box shows is what is stored
        ui::applyHighlightA(box);
        box->installEventFilter(this);
        boxes_.append(box);
        y += 56;
    }

    auto* btnSalva =
        ui::kit::button(panCosti_, QStringLiteral("btnSalva"), QStringLiteral("Salva"), QRect(450, 470, 180, 40));
    auto* cmdClose = ui::kit::button(panCosti_, QStringLiteral("cmdClose"), QStringLiteral("Chiudi"),
                                     QRect(650, 470, 180, 40), ui::kit::ButtonRole::Other);
    connect(btnSalva, &QPushButton::clicked, this, &FilmographyWindow::btnSalvaClick);
    connect(cmdClose, &QPushButton::clicked, this, &FilmographyWindow::cmdCloseClick);
    panCosti_->hide();
}

// Limits each box to the capacity of its record field, so that a text cannot be typed longer than
// the file can hold. Box i is matched with field i of the layout.
void FilmographyWindow::FormCreate()
{
    const storage::RecordLayout& layout = storage::filmographyLayout();
    for (int i = 0; i < entryCount; ++i)
        boxes_.at(i)->setMaxLength(layout.capacity(i));
}

// ---- showing and closing -------------------------------------------------

void FilmographyWindow::FormShow()
{
    list_->resetFind();
    lblTotale_->setText(QStringLiteral("0"));
    lblTitolo_->setText(titlePrefix + stageName_);

    // The file serves the whole life of the window. Opening it for writing
    // creates it empty for a person who has no films yet. One that cannot be
    // opened for writing is still listed, read-only, and the user is told once;
    // adding and modifying then answer with the same warning.
    const QString path = descriptor_.path(position_);
    lblFile_->setText(path);
    {
        storage::RecordFile file(path, storage::filmographyLayout().recordSize());
        readOnly_ = !file.open();
    }
    std::optional<storage::LineList> lines = readFilmography(path, descriptor_.line);
    list_->setLines(lines ? std::move(*lines) : storage::LineList());
    lblTotale_->setText(QString::number(list_->lines().size()));
    txtTrova_->setFocus();
    if (readOnly_ || !lines) {
        readOnly_ = true;
        ui::Messages::warning(this, storage::messages::accessError());
    }
}

// Drops the listed lines when the window closes; FormShow loads them again from the file.
void FilmographyWindow::FormClose() { list_->setLines({}); }

void FilmographyWindow::btnChiudiClick() { reject(); }

// Closes without asking: whatever was typed since the last "Salva" is lost, while entries already
// saved stay in the file.
void FilmographyWindow::cmdCloseClick() { reject(); }

// ---- the list panel ------------------------------------------------------

QStringList FilmographyWindow::lines() const { return list_->texts(); }

QListView* FilmographyWindow::list() const { return list_->list(); }

void FilmographyWindow::btnTrovaClick() { list_->findNext(this); }

// The total comes from the label that FormShow filled, so with three films listed the last printed
// line is "TOTALE FILM:" followed by the gap and 3.
void FilmographyWindow::btnStampaClick()
{
    list_->print(this, titlePrefix + stageName_, {printRule, printTotal + lblTotale_->text()});
}

void FilmographyWindow::btnAggiungiClick()
{
    if (readOnly_) {
        ui::Messages::warning(this, storage::messages::accessError());
        return;
    }
    for (QLineEdit* box : boxes_)
        box->clear();
    lblPosizione_->clear();
    showEntryPanel();
}

void FilmographyWindow::btnModificaClick()
{
    if (list_->lines().isEmpty()) {
        ui::Messages::information(this, msgModificaVuota);
        return;
    }
    if (list_->selectedRow() < 0) {
        ui::Messages::warning(this, msgModificaSenzaVoce);
        return;
    }
    if (readOnly_) {
        ui::Messages::warning(this, storage::messages::accessError());
        return;
    }

    // The line names its entry by position: two entries may give the same line,
    // and the one chosen is the one meant. A file error closes the window.
    const qint64 position = list_->selectedPosition();
    const std::optional<storage::Record> entry =
        storage::readCard(lblFile_->text(), storage::filmographyLayout(), position);
    if (!entry) {
        reject();
        return;
    }
    for (int i = 0; i < entryCount; ++i)
        boxes_.at(i)->setText(storage::trimmed(entry->at(i)));
    lblPosizione_->setText(QString::number(position));
    showEntryPanel();
}

// Swaps the panels in one direction only: nothing shows the list again, so a saved change appears
// there only when the window is opened anew. The focus is set last, when the first box is already
// visible.
void FilmographyWindow::showEntryPanel()
{
    panCosti_->show();
    panContainer_->hide();
    boxes_.first()->setFocus();
}

// ---- the entry panel -----------------------------------------------------

void FilmographyWindow::btnSalvaClick()
{
    for (int i = 0; i < entryCount; ++i) {
        if (storage::isBlank(boxes_.at(i)->text())) {
            const EntryField& field = entryFields[i];
            ui::Messages::warning(this, field.missing ? QString::fromUtf8(field.missing) : descriptor_.personMissing);
            boxes_.at(i)->setFocus();
            return;
        }
    }

    storage::Record entry(storage::filmographyLayout());
    for (int i = 0; i < entryCount; ++i)
        entry.setAt(i, storage::trimmed(boxes_.at(i)->text()));

    // A new entry is appended and keeps its new position, so that a further
    // "Salva" replaces it instead of adding it again.
    const storage::SaveOutcome saved = storage::save(lblFile_->text(), entry, lblPosizione_->text());
    switch (saved.result) {
    case storage::SaveOutcome::Result::Overwritten:
        ui::Messages::information(this, storage::messages::cardSaved);
        break;
    case storage::SaveOutcome::Result::Appended:
        lblPosizione_->setText(QString::number(saved.position));
        ui::Messages::information(this, storage::messages::cardInserted);
        break;
    case storage::SaveOutcome::Result::AccessError:
        ui::Messages::warning(this, storage::messages::accessError());
        break;
    }
}

// ---- keys ----------------------------------------------------------------

bool FilmographyWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves on; it never saves and never presses a button.
            const qsizetype at = boxes_.indexOf(qobject_cast<QLineEdit*>(watched));
            // An object that is not one of the entry boxes gives -1, and its Enter takes the
            // ordinary way through the base class.
            if (at >= 0) {
                // The remainder closes the circle: from txtDurata, index 4, (4 + 1) % 5 = 0 leads
                // back to txtAnno.
                boxes_.at((at + 1) % boxes_.size())->setFocus();
                // The key ends here; passed on, it could still reach the dialog's own handling of
                // Enter.
                return true;
            }
        }
    }
    return ui::DialogForm::eventFilter(watched, event);
}

} // namespace people
