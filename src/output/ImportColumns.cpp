/*
 * Shows the first rows of a table in a grid with a combo box over each column, and turns the
 * choices made there into a column mapping. The constructor starts from a proposed mapping, builds
 * the grid and the boxes, then lets showMapping set the boxes to match. From then on mapping_ is
 * the state that counts and the boxes only display it: a choice goes through fieldChosen into
 * mapping_, and every box is redrawn from there. Avanti accepts the window only when the required
 * field has a column.
 */
#include "output/ImportColumns.h"

#include "exchange/ImportTexts.h"
#include "output/ImportLook.h"
#include "ui/Kit.h"
#include "ui/Look.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace output {

const QString ImportColumnsWindow::caption = QStringLiteral(" Lumivo - Importazione: colonne del file");
const QString ImportColumnsWindow::noTitleColumn =
    QStringLiteral("Attenzione: indicare la colonna del file che contiene il titolo del film.");
const QString ImportColumnsWindow::notesOption =
    QStringLiteral("Riporta nelle note i valori delle colonne non importate");

namespace {

const QSize clientSize(1100, 680);
constexpr int columnWidth = 190;
// Row 0 is taller than the 22 pixel text rows because it holds the combo boxes.
constexpr int boxRowHeight = 34;
constexpr int rowHeight = 22;
const QColor unmappedInk(0x7A, 0x8C, 0xA3);

const QString instructions =
    QStringLiteral("Scegliere, sopra ogni colonna del file, il campo della scheda in cui riportarne i valori. "
                   "Qui sotto sono mostrate le prime righe del file.");

// A column without a header is named by its place, as the summary names it.
QString columnTitle(const QStringList& headers, int column)
{
    // value() gives an empty string past the end of the list, and trimming makes a header of
    // blanks count as missing too. Index 2 without a header becomes "Colonna 3".
    const QString header = headers.value(column).trimmed();
    return header.isEmpty() ? QStringLiteral("Colonna %1").arg(column + 1) : header;
}

} // namespace

// The target is kept by reference and must outlive the window, while the preview is read only
// here.
ImportColumnsWindow::ImportColumnsWindow(const exchange::ImportTarget& target, const TablePreview& preview,
                                         const QString& fileName, QWidget* parent)
    : ui::DialogForm(parent), target_(target), mapping_(exchange::proposeMapping(preview.headers, target))
{
    importlook::setUp(*this, QStringLiteral("TfrmImportaColonne"), caption, clientSize);
    importlook::heading(this, QStringLiteral("Colonne del file ") + importlook::quoted(fileName));
    importlook::subheading(this, instructions);

    // The grid is a sibling of the card, not its child. It takes the card's geometry less 8 pixels
    // a side (1060 by 484 here) and lies on top because it is created later.
    const QWidget* sfondo = importlook::card(this, QRect(12, 104, clientSize.width() - 24, 500));

    const int columns = int(preview.headers.size());
    // Row 0 belongs to the combo boxes, so preview row r sits in grid row r + 1. The vertical
    // titles below are shifted in the same way by "Campo".
    grdColonne_ = new QTableWidget(1 + int(preview.rows.size()), columns, this);
    grdColonne_->setObjectName(QStringLiteral("grdColonne"));
    grdColonne_->setGeometry(sfondo->geometry().adjusted(8, 8, -8, -8));
    grdColonne_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdColonne_->setSelectionMode(QAbstractItemView::NoSelection);
    grdColonne_->setWordWrap(false);
    grdColonne_->setAlternatingRowColors(true);
    grdColonne_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdColonne_->horizontalHeader()->setHighlightSections(false);
    grdColonne_->horizontalHeader()->setDefaultSectionSize(columnWidth);
    grdColonne_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdColonne_->verticalHeader()->setDefaultSectionSize(rowHeight);
    grdColonne_->verticalHeader()->setHighlightSections(false);
    grdColonne_->setStyleSheet(
        QStringLiteral("QTableWidget { border: none; gridline-color: #D5DFEC; background: #FFFFFF; "
                       "alternate-background-color: #EEF4FC; }"
                       "QHeaderView::section { background: #2B5592; color: #FFFFFF; padding: 2px 6px; border: none; "
                       "border-right: 1px solid #6F8FC0; font-weight: bold; }"));

    QStringList rowTitles {QStringLiteral("Campo")};
    for (const qint64 number : preview.rowNumbers)
        rowTitles << QString::number(number);
    grdColonne_->setVerticalHeaderLabels(rowTitles);
    grdColonne_->setRowHeight(0, boxRowHeight);

    QStringList titles;
    for (int c = 0; c < columns; ++c)
        titles << columnTitle(preview.headers, c);
    grdColonne_->setHorizontalHeaderLabels(titles);

    for (int r = 0; r < int(preview.rows.size()); ++r) {
        const QStringList& cells = preview.rows.at(r);
        // A row may be shorter or longer than the header: missing cells stay without an item,
        // extra ones are not shown.
        for (int c = 0; c < columns && c < int(cells.size()); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            // Enabled alone keeps the normal text colour but allows neither selecting nor editing.
            // The tooltip gives the full text of a value cut off by the column width.
            item->setFlags(Qt::ItemIsEnabled);
            item->setToolTip(cells.at(c));
            grdColonne_->setItem(r + 1, c, item);
        }
    }

    for (int c = 0; c < columns; ++c) {
        auto* box = new QComboBox;
        box->setObjectName(QStringLiteral("cmbColonna%1").arg(c + 1, 2, 10, QLatin1Char('0')));
        box->setAccessibleName(titles.at(c));
        box->setFont(ui::look::verdana(10));
        // Each entry carries its field's index in target.fields as data, with -1 for no import.
        // This entry comes first, so field 2 is item 3: read the data, never the item's position.
        box->addItem(exchange::notImportedText(), -1);
        for (int f = 0; f < int(target.fields.size()); ++f)
            box->addItem(target.fields.at(f).label, f);
        box->setMaxVisibleItems(int(target.fields.size()) + 1);
        // The grid takes ownership of the box; boxes_ only keeps pointers to it, in column order.
        grdColonne_->setCellWidget(0, c, box);
        boxes_.append(box);
        // Connected only after the entries are in: adding the first one to an empty box changes
        // its current index, and the signal would send -1 for this column over the proposed
        // mapping.
        connect(box, &QComboBox::currentIndexChanged, this, [this, c] { fieldChosen(c); });
    }
    showMapping();

    chkNote_ = importlook::notesCheckBox(this, notesOption, QRect(20, 626, 620, 30));
    chkNote_->setChecked(mapping_.unmappedToNotes);

    QPushButton* annulla = ui::kit::button(this, QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"),
                                           QRect(clientSize.width() - 332, 620, 150, 40), ui::kit::ButtonRole::Other);
    QPushButton* avanti = ui::kit::button(this, QStringLiteral("btnAvanti"), QStringLiteral("Avanti"),
                                          QRect(clientSize.width() - 170, 620, 150, 40));
    connect(annulla, &QPushButton::clicked, this, &ImportColumnsWindow::btnAnnullaClick);
    connect(avanti, &QPushButton::clicked, this, &ImportColumnsWindow::btnAvantiClick);
}

// Null for a column out of range.
QComboBox* ImportColumnsWindow::fieldBox(int column) const { return boxes_.value(column); }

// Turns the target's required field into its index in target_.fields, the numbering the mapping
// uses. When the list lacks that field the result is -1, and btnAvantiClick then asks for no
// column.
int ImportColumnsWindow::requiredField() const
{
    for (int f = 0; f < int(target_.fields.size()); ++f)
        if (target_.fields.at(f).field == target_.requiredField)
            return f;
    return -1;
}

void ImportColumnsWindow::fieldChosen(int column)
{
    exchange::assignField(mapping_, column, boxes_.at(column)->currentData().toInt());
    showMapping();
}

void ImportColumnsWindow::showMapping()
{
    for (int c = 0; c < int(boxes_.size()); ++c) {
        QComboBox* box = boxes_.at(c);
        // A column the mapping has no entry for counts as not imported.
        const int field = mapping_.fields.value(c, -1);
        const int index = box->findData(field);
        // Without the blocker, setting the index would call fieldChosen, which calls showMapping
        // again in the middle of this loop.
        const QSignalBlocker quiet(box);
        // A field the box does not offer falls back to item 0, the entry for no import.
        box->setCurrentIndex(index < 0 ? 0 : index);
        // A column that goes nowhere is drawn paler, so the chosen ones stand out.
        QPalette palette = box->palette();
        palette.setColor(QPalette::ButtonText, field < 0 ? unmappedInk : ui::look::colour(ui::look::navyInk));
        box->setPalette(palette);
    }
}

void ImportColumnsWindow::btnAvantiClick()
{
    const int title = requiredField();
    // The window stays open after the warning, with the choices made so far still in place.
    if (title >= 0 && mapping_.columnOf(title) < 0) {
        ui::Messages::warning(this, noTitleColumn);
        return;
    }
    mapping_.unmappedToNotes = chkNote_->isChecked();
    accept();
}

// Field choices already made remain in mapping_, so the caller has to go by the dialog's result
// before using it.
void ImportColumnsWindow::btnAnnullaClick() { reject(); }

} // namespace output
