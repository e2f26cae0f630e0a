/*
 * Builds and runs the window that lists an archive's cards in three views, and opens or reuses one
 * window per archive path. The rows object holds which cards are listed and in what order; the
 * table model stands on it, and the group and cover models stand on the table model, so filtering
 * and sorting go through the table. Groups are rebuilt lazily: a change sets groupsStale_, and
 * regroupIfShown does the work once the groups tab is in front. The constructor builds widgets and
 * models without opening the archive, so load() must succeed before the window is shown.
 */
#include "output/CollectionWindow.h"

#include "output/ListReport.h"
#include "output/StatisticsWindow.h"
#include "storage/ArchiveMessages.h"
#include "storage/ListLines.h"
#include "storage/PhotoStore.h"
#include "storage/TextCodec.h"
#include "storage/ViewColumns.h"
#include "ui/Form.h"
#include "ui/Guida.h"
#include "ui/Kit.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/PictureButton.h"
#include "ui/StatusLine.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <numeric>

namespace output {
namespace {

const QString filterCaption = QStringLiteral("Filtro:");
const QString filterPlaceholder = QStringLiteral("Parte di un valore di una colonna visibile");
const QString tableTab = QStringLiteral("Tabella");
const QString groupsTab = QStringLiteral("Gruppi");
const QString coversTab = QStringLiteral("Copertine");
const QString groupByCaption = QStringLiteral("Raggruppa per:");
const QString columnsCaption = QStringLiteral("Colonne visibili, nell'ordine della tabella:");
const QString noValueName = QStringLiteral("(non indicato)");
const QString chooseHint = QStringLiteral("Con un doppio clic la scheda viene richiamata nella finestra di lavoro.");
const QString columnsHint = QStringLiteral("Sceglie le colonne della tabella e il loro ordine.");
const QString upHint = QStringLiteral("Sposta la colonna scelta a sinistra nella tabella.");
const QString downHint = QStringLiteral("Sposta la colonna scelta a destra nella tabella.");
const QString printHint = QStringLiteral("Stampa le schede elencate.");
const QString statisticsHint = QStringLiteral(
    "Mostra le statistiche della collezione: generi, decenni, nazioni, registi, protagonisti, durata, prezzo e "
    "prestiti.");
const QString closeHint = QStringLiteral("Chiude la finestra.");
const QString columnsNotSaved =
    QStringLiteral("Attenzione: non è stato possibile salvare la scelta delle colonne nella cartella del programma.\r\n"
                   "La scelta vale fino alla chiusura della finestra.");

// The size of a cover in the grid, in the window's own pixels.
constexpr QSize coverBox(120, 170);
// The cell leaves 30 pixels beside the cover box and 50 below it, the room for the caption; a
// larger coverBox needs a larger cell.
constexpr QSize coverCell(150, 220);
// The widest a column prints: a long value is cut so that a row keeps to a line.
constexpr int widestPrintedColumn = 40;
// printWidths stops narrowing once its widest column is down to this, even if the row is still too
// long.
constexpr int narrowestPrintedColumn = 6;
// The characters of a printed row that an A4 landscape page of the list report holds.
constexpr int printedLineLength = 150;
// The wait after a keystroke before the filter goes through the archive, so
// that a word typed quickly costs one pass.
constexpr int filterDelay = 250;

// With 12345 cards of which 12 pass the filter this gives "12 su 12.345 schede"; with none
// filtered out, "12.345 schede". An empty archive takes the first branch and reads "0 schede".
QString countText(qsizetype shown, qint64 total)
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    if (shown == total)
        return total == 1 ? QStringLiteral("1 scheda") : QStringLiteral("%1 schede").arg(italian.toString(total));
    return QStringLiteral("%1 su %2 schede").arg(italian.toString(qint64(shown)), italian.toString(total));
}

// Passing the same number twice makes countText take its plain form, without "su": 3 groups
// holding 20 cards read "3 gruppi, 20 schede".
QString groupCountText(size_t groups, qsizetype cards)
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QString g =
        groups == 1 ? QStringLiteral("1 gruppo") : QStringLiteral("%1 gruppi").arg(italian.toString(qint64(groups)));
    return g + QStringLiteral(", ") + countText(cards, cards);
}

// The windows open now, one per archive file.
QList<QPointer<TfrmCollezione>>& openWindows()
{
    // The windows delete themselves on closing, and a QPointer then turns null by itself, so the
    // list holds no dangling pointer. The null entries stay until showCollection removes them.
    static QList<QPointer<TfrmCollezione>> windows;
    return windows;
}

// Shows the wait cursor for the length of a scope. Qt stacks override cursors, so each set needs
// exactly one restore: the destructor gives it on every way out of the scope, and copying is
// forbidden because a copy would restore twice.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Turns a size in the window's own pixels into real screen pixels, so that pictures stay sharp on
// a scaled display: 120 x 170 at a ratio of 1.5 becomes 180 x 255. Without a primary screen the
// size is unchanged.
QSize devicePixels(QSize size)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    return QSize(qRound(size.width() * ratio), qRound(size.height() * ratio));
}

} // namespace

// The rows are created here from the archive's layout and the models below from the rows, in that
// order, because each is handed a reference to the one before it.
TfrmCollezione::TfrmCollezione(const CollectionViewDescriptor& descriptor, const storage::Archive& archive,
                               LoadCard load)
    : QWidget(nullptr, Qt::Window), descriptor_(descriptor), archive_(archive), load_(std::move(load)),
      rows_(std::make_unique<CollectionRows>(*archive.layout)), thumbnails_(devicePixels(coverBox))
{
    setObjectName(descriptor_.formName);
    // Closing destroys the window, which also clears its entry in openWindows(), so the next
    // showCollection builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString name = archive_.collectionName;
    setWindowTitle(name.isEmpty() ? descriptor_.caption : descriptor_.caption + QStringLiteral(" - ") + name);
    setFont(ui::look::verdana(10));

    table_ = std::make_unique<CollectionTableModel>(*rows_);
    groups_ = std::make_unique<GroupModel>(*table_);
    const int titleField = archive_.layout->indexOf(descriptor_.titleField);
    const QImage placeholder = [this] {
        // In the artwork's own proportions, as large as a cover may be.
        const QSize size = ui::artworkSize(descriptor_.placeholderArtwork).scaled(coverBox, Qt::KeepAspectRatio);
        QImage image = ui::artworkImage(descriptor_.placeholderArtwork, devicePixels(size));
        // The image holds real pixels, and the ratio tells Qt how many of them make one window
        // pixel. At a scale of 1.25 the box is 150 pixels for 120, so the ratio is 1.25 and the
        // picture still draws at its intended size.
        image.setDevicePixelRatio(devicePixels(coverBox).width() / qreal(coverBox.width()));
        return image;
    }();
    covers_ = std::make_unique<CoverModel>(
        *table_, titleField,
        [this](quint32 position) {
            // The cover model calls this with a card's position, and the photo is looked up by
            // that position. The ratio is set on the way out, as for the placeholder; a null
            // picture is handed back as it is.
            QImage thumbnail = thumbnails_.thumbnail(archive_.photos.path(position));
            if (!thumbnail.isNull())
                thumbnail.setDevicePixelRatio(devicePixels(coverBox).width() / qreal(coverBox.width()));
            return thumbnail;
        },
        placeholder);
    connect(table_.get(), &CollectionTableModel::archiveUnreadable, this, &TfrmCollezione::warnUnreadable);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 8);

    // The heading, with the help icon at its right.
    auto* top = new QHBoxLayout;
    QLabel* heading =
        ui::kit::label(this, QStringLiteral("lblTitolo"),
                       name.isEmpty() ? descriptor_.heading : descriptor_.heading + QStringLiteral(": ") + name,
                       QRect(), 16, true, ui::look::white);
    top->addWidget(heading, 1);
    auto* guida = ui::kit::picture(this, QStringLiteral("imgGuida"), QStringLiteral(":/editor/guida.svg"), QRect());
    guida->setFixedSize(34, 34);
    guida->setCursor(Qt::PointingHandCursor);
    connect(guida, &ui::ClickArea::clicked, this, &TfrmCollezione::imgGuidaClick);
    top->addWidget(guida);
    outer->addLayout(top);

    // The filter and the count.
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(
        ui::kit::label(this, QStringLiteral("lblFiltro"), filterCaption, QRect(), 11, true, ui::look::white));
    txtFiltro_ = new QLineEdit(this);
    txtFiltro_->setObjectName(QStringLiteral("txtFiltro"));
    txtFiltro_->setPlaceholderText(filterPlaceholder);
    txtFiltro_->setClearButtonEnabled(true);
    txtFiltro_->setFont(ui::look::verdana(11));
    filterRow->addWidget(txtFiltro_, 1);
    lblConteggio_ = ui::kit::label(this, QStringLiteral("lblConteggio"), QString(), QRect(), 11, true, ui::look::white);
    lblConteggio_->setMinimumWidth(220);
    lblConteggio_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    filterRow->addWidget(lblConteggio_);
    outer->addLayout(filterRow);
    filterTimer_.setSingleShot(true);
    filterTimer_.setInterval(filterDelay);
    // The overload of start without arguments uses the interval set above and restarts a timer
    // already running, so the 250 ms count from the last change of the text.
    connect(txtFiltro_, &QLineEdit::textChanged, &filterTimer_, qOverload<>(&QTimer::start));
    connect(&filterTimer_, &QTimer::timeout, this, &TfrmCollezione::txtFiltroChange);

    // The three views, and the columns panel beside them.
    auto* middle = new QHBoxLayout;
    tabViste_ = new QTabWidget(this);
    tabViste_->setObjectName(QStringLiteral("tabViste"));
    tabViste_->setFont(ui::look::verdana(10, true));

    grdSchede_ = new QTableView;
    grdSchede_->setObjectName(QStringLiteral("grdSchede"));
    grdSchede_->setModel(table_.get());
    grdSchede_->setFont(ui::look::verdana(10));
    grdSchede_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSchede_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSchede_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSchede_->setAlternatingRowColors(true);
    grdSchede_->setWordWrap(false);
    grdSchede_->verticalHeader()->hide();
    // Every row is as high as the font: no row is measured, so a large
    // archive opens at the cost of its first screen.
    grdSchede_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdSchede_->verticalHeader()->setDefaultSectionSize(grdSchede_->fontMetrics().height() + 8);
    grdSchede_->horizontalHeader()->setSectionsClickable(true);
    // The arrow stays hidden until a sort has been made. headerClick relies on this: with no arrow
    // shown, a click counts as the first one on that column.
    grdSchede_->horizontalHeader()->setSortIndicatorShown(false);
    grdSchede_->horizontalHeader()->setHighlightSections(false);
    // The last column takes up the space left over, so the width fitColumns gives it does not
    // limit it.
    grdSchede_->horizontalHeader()->setStretchLastSection(true);
    grdSchede_->horizontalHeader()->setDefaultSectionSize(160);
    connect(grdSchede_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmCollezione::headerClick);
    connect(grdSchede_, &QAbstractItemView::doubleClicked, this, &TfrmCollezione::viewDblClick);
    tabViste_->addTab(grdSchede_, tableTab);

    auto* groupsPage = new QWidget;
    auto* groupsLayout = new QVBoxLayout(groupsPage);
    auto* groupBy = new QHBoxLayout;
    groupBy->addWidget(ui::kit::label(groupsPage, QStringLiteral("lblRaggruppa"), groupByCaption, QRect(), 10, true,
                                      ui::look::navyInk));
    cboRaggruppa_ = new QComboBox(groupsPage);
    cboRaggruppa_->setObjectName(QStringLiteral("cboRaggruppa"));
    // The entries follow the order of descriptor_.groupings, because regroupIfShown uses the index
    // chosen here as an index into that list.
    for (const ViewGrouping& g : std::as_const(descriptor_.groupings))
        cboRaggruppa_->addItem(g.caption);
    groupBy->addWidget(cboRaggruppa_);
    groupBy->addStretch(1);
    groupsLayout->addLayout(groupBy);
    trvGruppi_ = new QTreeView(groupsPage);
    trvGruppi_->setObjectName(QStringLiteral("trvGruppi"));
    trvGruppi_->setModel(groups_.get());
    trvGruppi_->setFont(ui::look::verdana(10));
    groups_->setHeadingFont(ui::look::verdana(10, true));
    // The view measures one row and takes that height for the others, which spares it measuring
    // every card in a large archive.
    trvGruppi_->setUniformRowHeights(true);
    trvGruppi_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trvGruppi_->setAlternatingRowColors(true);
    trvGruppi_->header()->setDefaultSectionSize(160);
    trvGruppi_->header()->setSectionsMovable(false);
    trvGruppi_->setFirstColumnSpanned(0, QModelIndex(), true);
    connect(trvGruppi_, &QAbstractItemView::doubleClicked, this, &TfrmCollezione::viewDblClick);
    // A group's heading spans the row, whatever the groups are.
    connect(groups_.get(), &QAbstractItemModel::modelReset, this, [this] {
        for (int g = 0; g < groups_->rowCount(); ++g)
            trvGruppi_->setFirstColumnSpanned(g, QModelIndex(), true);
    });
    groupsLayout->addWidget(trvGruppi_, 1);
    // Connected after the entries are added: the first addItem selects an entry, and the slot
    // would otherwise run while the window is still being built.
    connect(cboRaggruppa_, &QComboBox::currentIndexChanged, this, &TfrmCollezione::cboRaggruppaChange);
    // This page has index 1, and regroupIfShown, showCount and tableLines test for that number.
    // Moving the tabs means changing it in those three places.
    tabViste_->addTab(groupsPage, groupsTab);

    lstCopertine_ = new QListView;
    lstCopertine_->setObjectName(QStringLiteral("lstCopertine"));
    lstCopertine_->setViewMode(QListView::IconMode);
    lstCopertine_->setMovement(QListView::Static);
    lstCopertine_->setResizeMode(QListView::Adjust);
    // Every cover takes the same cell: the view places them without asking
    // any item for its size, and asks for the pictures of the visible ones only.
    lstCopertine_->setUniformItemSizes(true);
    lstCopertine_->setIconSize(coverBox);
    lstCopertine_->setGridSize(coverCell);
    lstCopertine_->setSpacing(0);
    lstCopertine_->setWordWrap(true);
    lstCopertine_->setTextElideMode(Qt::ElideRight);
    lstCopertine_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstCopertine_->setFont(ui::look::verdana(9));
    lstCopertine_->setModel(covers_.get());
    connect(lstCopertine_, &QAbstractItemView::doubleClicked, this, &TfrmCollezione::viewDblClick);
    tabViste_->addTab(lstCopertine_, coversTab);
    // Connected once the three pages are in, because adding the first page already changes the
    // current tab, and tabChanged reads the rows to write the count.
    connect(tabViste_, &QTabWidget::currentChanged, this, &TfrmCollezione::tabChanged);

    middle->addWidget(tabViste_, 1);
    // The panel must exist before the status line is filled, since the hints for "Su" and "Giù"
    // find those buttons inside it by name.
    buildColumnsPanel();
    middle->addWidget(pnlColonne_);
    outer->addLayout(middle, 1);

    // The hint of the rows, the commands, and the status line.
    outer->addWidget(
        ui::kit::label(this, QStringLiteral("lblRigo01"), chooseHint, QRect(), 10, true, ui::look::crimson));
    auto* bottom = new QHBoxLayout;
    QPushButton* colonne = ui::kit::button(this, QStringLiteral("btnColonne"), QStringLiteral("Colonne..."),
                                           QRect(0, 0, 124, 40), ui::kit::ButtonRole::Other);
    colonne->setFixedSize(124, 40);
    // The button starts unchecked and the panel starts hidden, so the pressed look and the open
    // panel stay in step as each click turns both over.
    colonne->setCheckable(true);
    QPushButton* chiudi = ui::kit::button(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"),
                                          QRect(0, 0, 124, 40), ui::kit::ButtonRole::Other);
    chiudi->setFixedSize(124, 40);
    QPushButton* stampa =
        ui::kit::button(this, QStringLiteral("btnStampa"), QStringLiteral("Stampa"), QRect(0, 0, 124, 40));
    stampa->setFixedSize(124, 40);
    bottom->addWidget(colonne);
    // Stays null when the descriptor offers no statistics; the hint further down is added only
    // when the button exists.
    QPushButton* statistiche = nullptr;
    if (descriptor_.statistics) {
        statistiche = ui::kit::button(this, QStringLiteral("btnStatistiche"), QStringLiteral("Statistiche"),
                                      QRect(0, 0, 124, 40), ui::kit::ButtonRole::Other);
        statistiche->setFixedSize(124, 40);
        bottom->addWidget(statistiche);
        connect(statistiche, &QPushButton::clicked, this, &TfrmCollezione::btnStatisticheClick);
    }
    bottom->addStretch(1);
    bottom->addWidget(chiudi);
    bottom->addWidget(stampa);
    outer->addLayout(bottom);
    connect(colonne, &QPushButton::clicked, this, &TfrmCollezione::btnColonneClick);
    connect(chiudi, &QPushButton::clicked, this, &TfrmCollezione::btnChiudiClick);
    connect(stampa, &QPushButton::clicked, this, &TfrmCollezione::btnStampaClick);

    panInfo_ = new QLabel(this);
    panInfo_->setObjectName(QStringLiteral("panInfo"));
    panInfo_->setFont(ui::look::verdana(9));
    panInfo_->setStyleSheet(ui::look::labelStyle(ui::look::navyInk));
    panInfo_->setMinimumHeight(20);
    outer->addWidget(panInfo_);
    statusLine_ = new ui::StatusLine(panInfo_);
    statusLine_->addHint(colonne, columnsHint);
    statusLine_->addHint(stampa, printHint);
    statusLine_->addHint(chiudi, closeHint);
    statusLine_->addHint(pnlColonne_->findChild<QPushButton*>(QStringLiteral("btnSu")), upHint);
    statusLine_->addHint(pnlColonne_->findChild<QPushButton*>(QStringLiteral("btnGiu")), downHint);
    if (statistiche)
        statusLine_->addHint(statistiche, statisticsHint);
    statusLine_->addBackground(this);

    // Most of the screen, centred: a table of the whole collection wants room.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The available geometry leaves out the taskbar. A room of 1920 x 1040 gives the full 1240
        // x 820, while one of 1280 x 720 gives 1177 x 648.
        const QRect room = screen->availableGeometry();
        resize(std::min(1240, room.width() * 92 / 100), std::min(820, room.height() * 90 / 100));
    } else {
        resize(1000, 640);
    }
    ui::centreOnScreen(this);
}

// Members go in the reverse of their declaration: the cover and group models before the table
// model, and that before the rows it refers to. Keep that order of the fields in the header. The
// child widgets are deleted afterwards, by QWidget.
TfrmCollezione::~TfrmCollezione() = default;

// Builds the side panel, hidden at first. Its list is the one place where the columns are chosen:
// a tick shows a column and the order of the items is the order in the table. Both ways of
// changing it end in columnsChosen.
void TfrmCollezione::buildColumnsPanel()
{
    pnlColonne_ = new QWidget(this);
    pnlColonne_->setObjectName(QStringLiteral("pnlColonne"));
    pnlColonne_->setFixedWidth(250);
    auto* layout = new QVBoxLayout(pnlColonne_);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->addWidget(ui::kit::label(pnlColonne_, QStringLiteral("lblColonne"), columnsCaption, QRect(), 10, true,
                                     ui::look::white, true));
    lstColonne_ = new QListWidget(pnlColonne_);
    lstColonne_->setObjectName(QStringLiteral("lstColonne"));
    lstColonne_->setFont(ui::look::verdana(10));
    layout->addWidget(lstColonne_, 1);
    auto* moves = new QHBoxLayout;
    QPushButton* su = ui::kit::button(pnlColonne_, QStringLiteral("btnSu"), QStringLiteral("Su"), QRect(0, 0, 110, 34),
                                      ui::kit::ButtonRole::Other, 10);
    QPushButton* giu = ui::kit::button(pnlColonne_, QStringLiteral("btnGiu"), QStringLiteral("Giù"),
                                       QRect(0, 0, 110, 34), ui::kit::ButtonRole::Other, 10);
    su->setFixedSize(110, 34);
    giu->setFixedSize(110, 34);
    moves->addWidget(su);
    moves->addWidget(giu);
    layout->addLayout(moves);
    pnlColonne_->hide();

    // Moves the chosen item one place and applies the new order. With no item chosen the row is -1
    // and nothing happens, and an item at either end stays where it is.
    const auto move = [this](int step) {
        const int from = lstColonne_->currentRow();
        const int to = from + step;
        if (from < 0 || to < 0 || to >= lstColonne_->count())
            return;
        // takeItem passes the item to the caller, who must give it back or delete it; insertItem
        // returns it to the list with its tick and field unchanged.
        QListWidgetItem* item = lstColonne_->takeItem(from);
        lstColonne_->insertItem(to, item);
        // The moved item stays the current one, so pressing the button again carries the same
        // column further.
        lstColonne_->setCurrentRow(to);
        // Called by hand, because taking and inserting an item does not emit itemChanged.
        columnsChosen();
    };
    connect(su, &QPushButton::clicked, this, [move] { move(-1); });
    connect(giu, &QPushButton::clicked, this, [move] { move(1); });
    connect(lstColonne_, &QListWidget::itemChanged, this, [this] { columnsChosen(); });
}

// Opens the archive and gives the table its first columns. On failure the user has already seen
// the message when false comes back, so the caller adds none.
bool TfrmCollezione::load()
{
    if (!rows_->open(archive_.path)) {
        ui::Messages::error(this, storage::messages::accessError());
        return false;
    }
    // The columns kept for this archive, those of its layout; else the first choice.
    QList<ViewColumn> shown;
    // Empty when no choice could be read for this archive, and value_or then falls back on the
    // descriptor's default columns.
    const std::optional<QStringList> kept = storage::readViewColumns(storage::viewColumnsPath(archive_));
    for (const QString& field : kept.value_or(descriptor_.defaultColumns)) {
        // The kept list writes the card's number as a mark of its own, while the descriptor gives
        // that column an empty field; this turns the one into the other.
        const QString wanted = field == storage::cardNumberColumn ? QString() : field;
        for (const ViewColumn& column : std::as_const(descriptor_.columns))
            if (column.field == wanted && !shown.contains(column))
                shown << column;
    }
    // Reached when the kept choice names no column the descriptor knows. Unknown fields were
    // dropped and repeated ones taken once, so the list may have come out empty.
    if (shown.isEmpty())
        for (const QString& field : std::as_const(descriptor_.defaultColumns))
            for (const ViewColumn& column : std::as_const(descriptor_.columns))
                if (column.field == (field == storage::cardNumberColumn ? QString() : field))
                    shown << column;
    // The columns come first: fitColumns and fillColumnsPanel both read them back from the table
    // model.
    table_->setColumns(shown);
    fitColumns();
    fillColumnsPanel();
    showCount();
    // Nothing is grouped here; the first visit to the groups tab does it.
    groupsStale_ = true;
    return true;
}

void TfrmCollezione::fitColumns()
{
    // Each column as wide as its field may need, within reason: the card's
    // number narrow, a title wide. No cell is measured.
    const QList<int> indexes = table_->fieldIndexes();
    const int digit = grdSchede_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < indexes.size(); ++c) {
        const int head = grdSchede_->fontMetrics().horizontalAdvance(table_->columns()[c].caption) + 3 * digit;
        // A negative index is the card's number and gets 7 characters. Other fields get two fifths
        // of their capacity, held between 12 and 36: a capacity of 20 gives 8 and so 12, 50 gives
        // 20, and 200 gives 80 and so 36.
        const int chars = indexes[c] < 0 ? 7 : std::clamp(archive_.layout->capacity(indexes[c]) * 2 / 5, 12, 36);
        // The caption with three digits of extra room is the least width, so a short field under a
        // long caption does not cut its heading.
        const int width = std::max(head, chars * digit);
        grdSchede_->horizontalHeader()->resizeSection(c, width);
        // The tree draws its indentation and arrows inside the first column, which gets 40 pixels
        // more for them.
        trvGruppi_->header()->resizeSection(c, c == 0 ? width + 40 : width);
    }
}

void TfrmCollezione::fillColumnsPanel()
{
    // Creating an item and setting its data would emit itemChanged, and columnsChosen would then
    // read a half-filled list and take it for the user's choice. The list's own signals are
    // therefore held back until the end.
    const QSignalBlocker quiet(lstColonne_);
    lstColonne_->clear();
    // The columns shown come first, in table order, then the rest in the descriptor's order. With
    // A, B, C, D in the descriptor and C, A shown, the panel lists C, A, B, D with the first two
    // ticked.
    QList<ViewColumn> order = table_->columns();
    for (const ViewColumn& column : std::as_const(descriptor_.columns))
        if (!order.contains(column))
            order << column;
    for (const ViewColumn& column : std::as_const(order)) {
        auto* item = new QListWidgetItem(column.caption, lstColonne_);
        item->setData(Qt::UserRole, column.field);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(table_->columns().contains(column) ? Qt::Checked : Qt::Unchecked);
    }
}

// Applies the panel to the table after a tick or a move: gathers the ticked columns in list order,
// gives them to the table, puts the sort arrow back, filters again if needed and saves the choice.
void TfrmCollezione::columnsChosen()
{
    QList<ViewColumn> shown;
    QStringList fields;
    for (int i = 0; i < lstColonne_->count(); ++i) {
        const QListWidgetItem* item = lstColonne_->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const QString field = item->data(Qt::UserRole).toString();
        for (const ViewColumn& column : std::as_const(descriptor_.columns))
            if (column.field == field)
                shown << column;
        fields << (field.isEmpty() ? storage::cardNumberColumn : field);
    }
    // A table keeps at least one column: the last one cannot be taken away.
    if (shown.isEmpty()) {
        // The table still has its former columns, so filling the panel from it puts the tick back.
        fillColumnsPanel();
        return;
    }
    // Moving an unticked column, for instance, leaves the table as it was; nothing is then redrawn
    // or saved.
    if (shown == table_->columns())
        return;
    // The sort stays; its arrow follows its column, or goes with it.
    const int sortField = rows_->sortField();
    table_->setColumns(shown);
    fitColumns();
    QHeaderView* header = grdSchede_->horizontalHeader();
    header->setSortIndicatorShown(false);
    // The card's number has a negative index here as in fieldIndexes, so a descending sort by
    // number still finds its column. A negative field in ascending order gets no arrow.
    if (sortField >= 0 || rows_->sortOrder() == Qt::DescendingOrder) {
        const int c = int(table_->fieldIndexes().indexOf(sortField));
        // The index is -1 when the sorted column is no longer shown; the rows keep their order and
        // the arrow stays hidden.
        if (c >= 0) {
            header->setSortIndicator(c, rows_->sortOrder());
            header->setSortIndicatorShown(true);
        }
    }
    // The filter looks in the columns shown.
    if (!storage::isBlank(rows_->filterText()))
        txtFiltroChange();
    else
        groupsStale_ = true;
    // The write comes first in the condition, so saving is tried at each change, while the warning
    // appears at most once per window.
    if (!storage::writeViewColumns(storage::viewColumnsPath(archive_), fields) && !warned_) {
        warned_ = true;
        ui::Messages::warning(this, columnsNotSaved);
    }
}

// Runs when the timer ends, and directly from columnsChosen when a filter is in force, since other
// columns may let other cards through.
void TfrmCollezione::txtFiltroChange()
{
    // A direct call may come while a keystroke is still waiting; stopping the timer saves a second
    // pass over the same text.
    filterTimer_.stop();
    {
        const BusyCursor busy;
        table_->setFilter(txtFiltro_->text());
    }
    // Marked before the count is written, so that showCount does not describe groups made from the
    // former rows. If the groups tab is in front, regroupIfShown then rebuilds them and writes the
    // count again.
    groupsStale_ = true;
    showCount();
    regroupIfShown();
}

void TfrmCollezione::headerClick(int section)
{
    // A first click sorts by the column, a second one reverses the order.
    QHeaderView* header = grdSchede_->horizontalHeader();
    const QList<int> indexes = table_->fieldIndexes();
    if (section < 0 || section >= indexes.size())
        return;
    // The same column counts as clicked again only while its arrow is shown. Repeated clicks thus
    // go ascending, descending, ascending; another column starts ascending.
    const bool again = header->isSortIndicatorShown() && header->sortIndicatorSection() == section;
    const Qt::SortOrder order =
        again && rows_->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    {
        const BusyCursor busy;
        table_->sort(section, order);
    }
    // The arrow moves only when the model reports that the sort was read, so after a failure it
    // stays where it was.
    if (table_->lastSortRead()) {
        header->setSortIndicator(section, order);
        header->setSortIndicatorShown(true);
    }
    groupsStale_ = true;
    regroupIfShown();
}

void TfrmCollezione::cboRaggruppaChange()
{
    groupsStale_ = true;
    regroupIfShown();
}

void TfrmCollezione::tabChanged(int)
{
    // Regrouping comes before the count, because showCount chooses its wording by whether the
    // groups are up to date.
    regroupIfShown();
    showCount();
}

// The one place where groups are built. It does nothing while another tab is in front or the
// groups are current, so several filters and sorts made in the table cost a single grouping when
// the tab is opened.
void TfrmCollezione::regroupIfShown()
{
    if (!groupsStale_ || tabViste_->currentIndex() != 1)
        return;
    // The index is -1 when the descriptor has no groupings and the box is empty.
    const int choice = cboRaggruppa_->currentIndex();
    if (choice < 0 || choice >= descriptor_.groupings.size())
        return;
    const ViewGrouping& g = descriptor_.groupings[choice];
    bool read;
    {
        const BusyCursor busy;
        read = groups_->group(archive_.layout->indexOf(g.field), g.kind, noValueName);
    }
    // Cleared even after a failed read, so that the error is not repeated at each visit to the
    // tab; the next filter, sort or change of the archive tries again. The message comes after the
    // wait cursor is gone.
    groupsStale_ = false;
    if (!read)
        warnUnreadable();
    showCount();
}

void TfrmCollezione::showCount()
{
    // Groups waiting to be rebuilt are not counted; the label then gives the plain number of
    // cards.
    if (tabViste_->currentIndex() == 1 && !groupsStale_)
        lblConteggio_->setText(groupCountText(groups_->groups().size(), rows_->size()));
    else
        lblConteggio_->setText(countText(rows_->size(), rows_->cardCount()));
}

void TfrmCollezione::warnUnreadable() { ui::Messages::error(this, storage::messages::accessError()); }

void TfrmCollezione::viewDblClick(const QModelIndex& index)
{
    // Serves the three views, whose models answer the same role with the card's position. An index
    // with no such value converts to 0, so 0 and below mean that no card was clicked.
    const qint64 position = index.data(CollectionTableModel::positionRole).toLongLong();
    if (position <= 0) {
        // A group's heading opens or closes its group, as a click on its arrow does.
        return;
    }
    // Calling an empty std::function would throw, so a window opened without a loader ignores the
    // double click.
    if (load_)
        load_(position);
}

QList<int> TfrmCollezione::printWidths() const
{
    // Each column as wide as its field, up to a limit; when the row would
    // run past the page, the widest columns give way first, so that every
    // column chosen is on the page.
    QList<int> widths;
    const QList<int> indexes = table_->fieldIndexes();
    for (int field : indexes)
        widths << (field < 0 ? 7 : std::min(widestPrintedColumn, archive_.layout->capacity(field)));
    // The length of a row is the sum of the widths and one space between neighbours. With no
    // columns it is -1, so the loop below does not look for the widest in an empty list.
    const auto total = [&widths] {
        return std::accumulate(widths.cbegin(), widths.cend(), 0) + int(widths.size()) - 1;
    };
    // Takes one character at a time from the first of the widest columns, which levels the wide
    // ones and spares the narrow. Four columns of 40 make 163 characters; thirteen steps leave 36,
    // 37, 37 and 37, which with three spaces is 150.
    while (total() > printedLineLength) {
        const auto widest = std::max_element(widths.begin(), widths.end());
        // With the widest column already at the minimum the row is left longer than the page:
        // thirty columns of 6 still need 209 characters.
        if (*widest <= narrowestPrintedColumn)
            break;
        --*widest;
    }
    return widths;
}

QStringList TfrmCollezione::tableLines(const QList<int>& widths) const
{
    // The printed rows: each column filled and cut to its width, as the
    // program's other lists are.
    const QList<int> indexes = table_->fieldIndexes();
    const auto line = [&](quint32 position) {
        QString text;
        for (int c = 0; c < indexes.size(); ++c) {
            if (c > 0)
                text += QLatin1Char(' ');
            // The number is set right, one place short of its width, so that a gap parts it from
            // the text after it: card 42 in a width of 7 is four spaces, "42" and one space.
            const QString value = indexes[c] < 0 ? QString::number(position).rightJustified(widths[c] - 1)
                                                 : rows_->textOf(position, indexes[c]);
            text += storage::filledTo(value, widths[c]);
        }
        return text;
    };
    QStringList lines;
    // The groups are printed when their tab is in front and up to date, each heading followed by
    // its cards and an empty line. The table and the covers both print the plain list in the
    // current order.
    if (tabViste_->currentIndex() == 1 && !groupsStale_) {
        for (int g = 0; g < int(groups_->groups().size()); ++g) {
            lines << groups_->heading(g);
            for (quint32 position : groups_->groups()[size_t(g)].positions)
                lines << QStringLiteral("  ") + line(position);
            lines << QString();
        }
        return lines;
    }
    lines.reserve(rows_->size());
    for (qsizetype r = 0; r < rows_->size(); ++r)
        lines << line(rows_->positionAt(r));
    return lines;
}

QStringList TfrmCollezione::printedLines() const
{
    // The headings and the rows share these widths, which keeps each caption above its column. The
    // count is taken from the label as it stands on the screen.
    const QList<int> widths = printWidths();
    QString heads;
    for (int c = 0; c < table_->columns().size(); ++c) {
        if (c > 0)
            heads += QLatin1Char(' ');
        heads += storage::filledTo(table_->columns()[c].caption, widths[c]);
    }
    return QStringList {heads, QString()} + tableLines(widths) + QStringList {QString(), lblConteggio_->text()};
}

void TfrmCollezione::btnStampaClick()
{
    QStringList lines;
    {
        // Gathering the lines reads the cards from the file, so the wait cursor covers that step
        // and is gone before the report opens.
        const BusyCursor busy;
        lines = printedLines();
    }
    const QString name = archive_.collectionName;
    printListReport(this, name.isEmpty() ? descriptor_.heading : descriptor_.heading + QStringLiteral(": ") + name,
                    lines);
}

void TfrmCollezione::btnStatisticheClick() { showStatistics(this, archive_); }

void TfrmCollezione::btnColonneClick() { pnlColonne_->setVisible(!pnlColonne_->isVisible()); }

void TfrmCollezione::btnChiudiClick() { close(); }

void TfrmCollezione::imgGuidaClick() { ui::showHelp(this, descriptor_.helpTopic); }

void TfrmCollezione::paintEvent(QPaintEvent*)
{
    ui::paintGradient(this, ui::look::colour(ui::look::workingTop), QColor(Qt::white));
}

void TfrmCollezione::changeEvent(QEvent* event)
{
    // Qt sends ActivationChange both when a window becomes active and when it stops being so; the
    // test of isActiveWindow keeps the first case. Closing a message box over this window can
    // bring it about too.
    QWidget::changeEvent(event);
    // Back from the editor, where a card may have been saved or added: the
    // rows are taken again when the archive changed.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshIfChanged();
}

bool TfrmCollezione::refreshIfChanged()
{
    // The model decides whether the archive changed. If not, the thumbnails and groups are kept,
    // so coming back to the window costs little.
    if (!table_->refreshIfChanged())
        return false;
    // A saved card may have another photo, so the pictures already made are dropped along with the
    // old rows.
    covers_->dropThumbnails();
    groupsStale_ = true;
    regroupIfShown();
    showCount();
    return true;
}

QWidget* showCollection(QWidget* owner, const CollectionViewDescriptor& descriptor, const storage::Archive& archive,
                        LoadCard load)
{
    QList<QPointer<TfrmCollezione>>& windows = openWindows();
    // Clears out the windows closed since the last call, so that the loop below can use each
    // pointer without testing it.
    windows.removeAll(nullptr);
    for (const QPointer<TfrmCollezione>& open : std::as_const(windows)) {
        // Windows are matched by the exact path. One that is found keeps the descriptor, the
        // loader and the owner it was opened with; those passed now are not used. Its rows are
        // checked again through changeEvent when it becomes active.
        if (open->archive().path == archive.path) {
            ui::showWindow(open);
            return open;
        }
    }
    auto* window = new TfrmCollezione(descriptor, archive, std::move(load));
    if (!window->load()) {
        // The window has no parent and was not shown, so nothing else would delete it. It has not
        // joined the list yet, and the caller receives null.
        delete window;
        return nullptr;
    }
    windows << window;
    // The window is no child of the editor, so that the editor can come in
    // front of it; it closes with the editor all the same.
    if (owner)
        QObject::connect(owner, &QObject::destroyed, window, &QWidget::close);
    // Shown last, after the rows are loaded and the window is in the list, so that it appears with
    // its content and a later call for the same path finds it.
    ui::showWindow(window);
    return window;
}

} // namespace output
