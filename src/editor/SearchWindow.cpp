/*
 * Runs a search over one archive in two pages of the same dialog: criteria first, then the list of
 * cards found. The descriptor supplies the boxes, the form of a result line and the uses of a
 * chosen card. btnCercaClick turns the box texts into a matcher, fills the list panel and swaps
 * the pages. A double-click reads the chosen card again by its position and useCard passes it to
 * the calling editor. What happens there depends on the caller word, which has to be set before a
 * line is chosen.
 */
#include "editor/SearchWindow.h"

#include "editor/CardEditor.h"
#include "output/ListPanel.h"
#include "storage/ArchiveMessages.h"
#include "storage/CardBrowser.h"
#include "storage/SearchMatch.h"
#include "storage/TextCodec.h"
#include "ui/CodePageBox.h"
#include "ui/FieldHighlight.h"
#include "ui/Kit.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/PictureButton.h"

#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace editor {
namespace {

// buildCriteria takes these by index, one for each of the labels lblRigo04 to lblRigo06.
const QString instructionsCriteria[] = {
    QStringLiteral("Immettere nei campi prescelti una o più parole consecutive presenti nelle schede da trovare "
                   "e premere il pulsante Cerca."),
    QStringLiteral("Lasciare in bianco tutti gli altri campi."),
    QStringLiteral("Per ogni ricerca è possibile utilizzare uno o più campi contemporaneamente."),
};
const QString instructionsFind1 = QStringLiteral(
    "Immettere una o più parole consecutive presenti nella scheda in elenco da cercare e premere il pulsante Trova.");
const QString instructionsFind2 = QStringLiteral(
    "Per spostarsi sulla voce successiva contenente la stessa chiave di ricerca, fare di nuovo clic su Trova.");
const QString instructionsChoose =
    QStringLiteral("Per richiamare i dati di una scheda, selezionarla con un doppio clic.");
const QString pleaseWait = QStringLiteral("Ricerca schede in corso. Attendere...");
// Stands in lblTrovate_ until the first successful search replaces it with countText.
const QString countAtDesign = QStringLiteral("Il presente elenco contiene 0 schede.");
const QString emptyList = QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");

// For 12 cards: "Il presente riepilogo contiene 12 schede." The wording stays plural for one card
// too.
QString countText(qsizetype n)
{
    return QStringLiteral("Il presente riepilogo contiene ") + QString::number(n) + QStringLiteral(" schede.");
}

// Qt reports the main key as Key_Return and the keypad one as Key_Enter; both must count.
bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

// The window's inks, from the program's palette.
using ui::look::captionInk;
using ui::look::crimson;
using ui::look::darkCyan;
using ui::look::white;

} // namespace

// The caller may be null: the search still works and useCard then does nothing. Both pages fill
// the window from its corner, so exactly one of them should be shown at a time.
SearchWindow::SearchWindow(const SearchDescriptor& descriptor, const storage::Archive& archive, CardEditor* caller,
                           QWidget* parent)
    : ui::DialogForm(parent), descriptor_(descriptor), archive_(archive), caller_(caller)
{
    setUpDialog(descriptor_.formName, descriptor_.caption, designSize);
    setGradient(QColor(Qt::black), QColor(Qt::white));

    // This hidden label is the storage for the caller word: setCallerWord writes it and useCard
    // reads it.
    lblMemory_ = new QLabel(this);
    lblMemory_->setObjectName(QStringLiteral("lblMemory"));
    lblMemory_->hide();
    labels_.insert(lblMemory_->objectName(), lblMemory_);

    buildCriteria();
    buildResults();
    panAvvio_->show();
    panContainer_->hide();
}

QStringList SearchWindow::lines() const { return list_->texts(); }

qsizetype SearchWindow::lineCount() const { return list_->lines().size(); }

QListView* SearchWindow::resultList() const { return list_->list(); }

void SearchWindow::setCallerWord(const QString& word) { lblMemory_->setText(word); }

// The find box belongs to the list panel and is not in boxes_, so it is answered separately. An
// unknown name gives null.
QLineEdit* SearchWindow::box(const QString& name) const
{
    if (name == QLatin1String("txtTrova"))
        return txtTrova_;
    return boxes_.value(name);
}

QLabel* SearchWindow::label(const QString& name) const { return labels_.value(name); }
QPushButton* SearchWindow::button(const QString& name) const { return buttons_.value(name); }

// Registers the label as well as creating it; label() finds only what went through labels_.
QLabel* SearchWindow::addLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                               QRgb ink, int pointSize, bool bold)
{
    QLabel* l = ui::kit::label(parent, name, text, geometry, pointSize, bold, ink, true);
    labels_.insert(name, l);
    return l;
}

QPushButton* SearchWindow::addButton(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                                     ui::kit::ButtonRole role)
{
    QPushButton* b = ui::kit::button(parent, name, text, geometry, role);
    buttons_.insert(name, b);
    return b;
}

// Builds the page from the descriptor's boxes, then derives the Enter cycle and the Tab order from
// enterCycle, which need not follow the order on screen.
void SearchWindow::buildCriteria()
{
    panAvvio_ = new QWidget(this);
    panAvvio_->setObjectName(QStringLiteral("panAvvio"));
    panAvvio_->setGeometry(QRect(QPoint(0, 0), designSize));

    ui::kit::picture(panAvvio_, QStringLiteral("imgSpiega"), QStringLiteral(":/editor/trova_spiega.svg"),
                     QRect(20, 14, 64, 64));
    addLabel(panAvvio_, QStringLiteral("lblRigo04"), instructionsCriteria[0], QRect(98, 10, 780, 40), white, 10);
    addLabel(panAvvio_, QStringLiteral("lblRigo05"), instructionsCriteria[1], QRect(98, 50, 780, 20), white, 10);
    addLabel(panAvvio_, QStringLiteral("lblRigo06"), instructionsCriteria[2], QRect(98, 70, 780, 20), white, 10);

    auto* shpSfondo = new QFrame(panAvvio_);
    shpSfondo->setObjectName(QStringLiteral("shpSfondo"));
    shpSfondo->setGeometry(20, 102, 860, 382);
    shpSfondo->setStyleSheet(QStringLiteral(
        "QFrame#shpSfondo { background: rgba(255, 255, 255, 235); border: 1px solid #87CEEB; border-radius: 10px; }"));

    ui::kit::picture(panAvvio_, QStringLiteral("imgTrova01"), descriptor_.decorationArtwork, QRect(34, 116, 150, 354));

    const QFont boxFont = ui::look::verdana(12, true);
    // Even indexes go to the left column, odd ones to the right, 72 pixels per row. Index 0 lands
    // at (204, 116), 1 at (548, 116), 2 at (204, 188) and 9 at (548, 404).
    for (int i = 0; i < descriptor_.boxes.size(); ++i) {
        const SearchBox& field = descriptor_.boxes.at(i);
        const int x = (i % 2 == 0) ? 204 : 548;
        const int y = 116 + (i / 2) * 72;
        // Drops the first three characters whatever they are, so control names need a three-letter
        // prefix: "txtTitolo" gives "lblTitolo".
        addLabel(panAvvio_, QStringLiteral("lbl") + field.control.mid(3), field.caption, QRect(x, y, 318, 20),
                 captionInk, 10, true);
        // The frame first, so that the box lies on it.
        auto* frame = new QFrame(panAvvio_);
        frame->setObjectName(field.frame);
        // Four pixels larger than the box on every side: 318 + 8 = 326 and 34 + 8 = 42.
        frame->setGeometry(x - 4, y + 20, 326, 42);
        frame->setStyleSheet(QStringLiteral("background: #FFFF00; border-radius: 4px;"));
        auto* b = new QLineEdit(panAvvio_);
        b->setObjectName(field.control);
        b->setGeometry(x, y + 24, 318, 34);
        b->setFont(boxFont);
        ui::acceptCodePageOnly(b); // what is sought is what the box shows
        b->installEventFilter(this);
        ui::bindHighlightB(b, frame);
        boxes_.insert(field.control, b);
    }
    for (const QString& name : descriptor_.enterCycle)
        if (QLineEdit* b = boxes_.value(name))
            cycle_.append(b);
    // Tab follows the same path as Enter. Only neighbours are linked here; the step from the last
    // box back to the first is made in eventFilter. With fewer than two boxes the loop does not
    // run.
    for (int i = 0; i + 1 < cycle_.size(); ++i)
        setTabOrder(cycle_.at(i), cycle_.at(i + 1));

    lblAttendere_ =
        addLabel(panAvvio_, QStringLiteral("lblAttendere"), pleaseWait, QRect(204, 500, 400, 26), darkCyan, 11, true);
    lblAttendere_->hide();
    QPushButton* btnAnnulla = addButton(panAvvio_, QStringLiteral("btnAnnulla"), QStringLiteral("Chiudi"),
                                        QRect(620, 496, 124, 40), ui::kit::ButtonRole::Other);
    btnCerca_ = addButton(panAvvio_, QStringLiteral("btnCerca"), QStringLiteral("Cerca"), QRect(756, 496, 124, 40));
    // Lets eventFilter see the mouse press, which arrives before the clicked signal.
    btnCerca_->installEventFilter(this);
    connect(btnAnnulla, &QPushButton::clicked, this, &SearchWindow::btnAnnullaClick);
    connect(btnCerca_, &QPushButton::clicked, this, &SearchWindow::btnCercaClick);
}

// The list panel owns the find box, the find button and the list; this page keeps pointers to them
// and connects their signals to its own slots.
void SearchWindow::buildResults()
{
    panContainer_ = new QWidget(this);
    panContainer_->setObjectName(QStringLiteral("panContainer"));
    panContainer_->setGeometry(QRect(QPoint(0, 0), designSize));

    ui::kit::picture(panContainer_, QStringLiteral("imgLogo"), QStringLiteral(":/editor/trova_logo.svg"),
                     QRect(20, 10, 860, 64));
    addLabel(panContainer_, QStringLiteral("lblRigo01"), instructionsFind1, QRect(20, 80, 860, 20), white, 10);
    addLabel(panContainer_, QStringLiteral("lblRigo02"), instructionsFind2, QRect(20, 100, 860, 20), white, 10);

    list_ = new output::ListPanel(
        panContainer_,
        {QRect(20, 128, 34, 34), QRect(62, 129, 320, 32), QRect(392, 127, 110, 36), QRect(20, 172, 860, 290)},
        QStringLiteral(":/editor/trova_lente.svg"));
    txtTrova_ = list_->findBox();
    // The panel made this button, so addButton never saw it; without this line button("btnTrova")
    // would give null.
    buttons_.insert(QStringLiteral("btnTrova"), list_->findButton());
    connect(list_->findButton(), &QPushButton::clicked, this, &SearchWindow::btnTrovaClick);
    // The signal's index is not used: the slot asks the panel for the selected position instead.
    connect(list_->list(), &QListView::doubleClicked, this, &SearchWindow::lstRecordsDblClick);

    addLabel(panContainer_, QStringLiteral("lblRigo03"), instructionsChoose, QRect(20, 470, 580, 22), crimson, 10,
             true);
    lblTrovate_ = addLabel(panContainer_, QStringLiteral("lblTrovate"), countAtDesign, QRect(20, 494, 580, 22),
                           darkCyan, 10, true);
    QPushButton* btnChiudi = addButton(panContainer_, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"),
                                       QRect(620, 496, 124, 40), ui::kit::ButtonRole::Other);
    QPushButton* btnStampa =
        addButton(panContainer_, QStringLiteral("btnStampa"), QStringLiteral("Stampa"), QRect(756, 496, 124, 40));
    connect(btnChiudi, &QPushButton::clicked, this, &SearchWindow::btnChiudiClick);
    connect(btnStampa, &QPushButton::clicked, this, &SearchWindow::btnStampaClick);
}

void SearchWindow::FormShow()
{
    list_->resetFind();
    // Focus goes to the criteria only while their page is up; with the results showing it is left
    // alone.
    if (!cycle_.isEmpty() && panAvvio_->isVisible())
        cycle_.first()->setFocus();
}

// Empties the list and removes the waiting text, so neither is still there when the window is
// shown again.
void SearchWindow::FormClose()
{
    showLines({});
    lblAttendere_->hide();
}

// Handles two things: a press on btnCerca_, which is noted and let through, and Enter in a search
// box, which is consumed so that it cannot trigger a dialog button. Everything else goes to the
// base class.
bool SearchWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == btnCerca_) {
        btnCercaMouseDown();
        // False passes the press on; otherwise the button would never produce its click.
        return false;
    }
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        const qsizetype at = box ? cycle_.indexOf(box) : -1;
        if (at >= 0) {
            // The remainder wraps the cycle: with ten boxes, index 9 gives (9 + 1) % 10 = 0.
            cycle_.at((at + 1) % cycle_.size())->setFocus();
            return true;
        }
        if (box && boxes_.values().contains(box))
            return true; // a box outside the cycle: Enter still runs nothing
    }
    return ui::DialogForm::eventFilter(watched, event);
}

// Shown at the press, so the event loop can paint it before the release starts the search.
void SearchWindow::btnCercaMouseDown() { lblAttendere_->show(); }

void SearchWindow::btnCercaClick()
{
    // Painted now: the search below holds the only thread until it ends.
    lblAttendere_->show();
    // A click made from the keyboard has no mouse press before it, so the label may only now have
    // been shown. repaint() draws at once, while update() would wait for the event loop.
    lblAttendere_->repaint();

    if (!archive_.layout) {
        lblAttendere_->hide();
        ui::Messages::error(this, storage::messages::accessError());
        return;
    }
    // Blank boxes are passed along too; the matcher receives every box with its control name.
    QList<storage::SearchBoxText> texts;
    for (const SearchBox& field : descriptor_.boxes)
        if (const QLineEdit* b = boxes_.value(field.control))
            texts.append({field.control, b->text()});
    const storage::SearchMatcher matcher(*archive_.layout, texts);

    // The old lines go first, so a search that fails leaves an empty list rather than results of
    // earlier criteria.
    showLines({});
    std::optional<storage::LineList> found =
        storage::searchArchive(archive_.path, *archive_.layout, matcher, descriptor_.line);
    // No value means the archive could not be searched. An empty list is a success: the results
    // page opens with a count of 0.
    if (!found) {
        lblAttendere_->hide();
        ui::Messages::error(this, storage::messages::accessError());
        return;
    }
    showLines(std::move(*found));
    // Counted from the panel, so it must follow showLines.
    lblTrovate_->setText(countText(list_->lines().size()));
    lblAttendere_->hide();
    panContainer_->show();
    panAvvio_->hide();
    txtTrova_->clear();
    txtTrova_->setFocus();
}

void SearchWindow::showLines(storage::LineList lines) { list_->setLines(std::move(lines)); }

int SearchWindow::selectedLine() const { return list_->selectedRow(); }

void SearchWindow::btnTrovaClick() { list_->findNext(this); }

// The first use whose word equals the caller word is carried out and the loop ends; later entries
// with the same word are never reached. A word with no entry does nothing.
void SearchWindow::useCard(qint64 position, const storage::Record& card)
{
    if (!caller_)
        return;
    const QString word = storage::trimmed(lblMemory_->text());
    for (const SearchUse& use : descriptor_.uses) {
        if (use.callerWord != word)
            continue;
        switch (use.action) {
        // Layouts are compared by address, so both sides must refer to the same layout object; an
        // equal copy would not match and the card would be left out without a message.
        case SearchUse::Action::LoadCard:
            // Only into an editor of the same record: anything else would scramble its boxes.
            if (caller_->descriptor().layout() == &card.layout())
                caller_->showCard(card, position);
            break;
        case SearchUse::Action::PutFieldInBox:
            // A box name the caller does not know gives null and the field is dropped.
            if (QLineEdit* target = caller_->box(use.targetBox)) {
                target->setText(storage::trimmed(card.value(use.sourceField)));
                // Setting the text leaves the cursor at the end; moving it back shows the
                // beginning of a long value.
                target->setCursorPosition(0);
            }
            break;
        }
        return;
    }
}

void SearchWindow::lstRecordsDblClick()
{
    // The chosen line names its card by position: two cards may give the same
    // line, and only the one listed is meant. No line chosen or a file error:
    // the window closes without a message.
    const qint64 position = list_->selectedPosition();
    // Valid positions start above zero; zero or less counts as no line chosen.
    if (position > 0 && archive_.layout) {
        if (const std::optional<storage::Record> card = storage::readCard(archive_.path, *archive_.layout, position))
            useCard(position, *card);
    }
    // Reached on every path, whether or not a card was delivered.
    accept();
}

void SearchWindow::btnStampaClick() { list_->print(this, descriptor_.printTitle); }

// Both pages close through reject(), so accept() is left for a double-click on a line.
void SearchWindow::btnAnnullaClick() { reject(); }

void SearchWindow::btnChiudiClick() { reject(); }

} // namespace editor
