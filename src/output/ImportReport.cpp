/*
 * Shows the lines an import left behind in a modal window and prints them on request. The
 * constructor keeps a copy of the lines and fills the read-only view with them as they are. Stampa
 * breaks that same copy to the printed width on each press, so screen and paper start from the
 * same text.
 */
#include "output/ImportReport.h"

#include "output/ImportLook.h"
#include "output/ListReport.h"
#include "ui/Kit.h"

#include <QPushButton>
#include <QTextEdit>

#include <algorithm>

namespace output {

const QString ImportReportWindow::caption = QStringLiteral(" Lumivo - Importazione: rapporto");
const QString ImportReportWindow::printTitle = QStringLiteral("Rapporto di importazione");

namespace {

const QSize clientSize(900, 620);
// The characters of a list report's line that an A4 landscape page shows whole.
constexpr int printedWidth = 150;

} // namespace

ImportReportWindow::ImportReportWindow(const QStringList& lines, const QString& fileName, const QString& collectionName,
                                       QWidget* parent)
    : ui::DialogForm(parent), lines_(lines)
{
    importlook::setUp(*this, QStringLiteral("TfrmImportaRapporto"), caption, clientSize);
    importlook::heading(this, QStringLiteral("Rapporto dell'importazione"));
    importlook::subheading(this, QStringLiteral("La collezione %1 è stata creata dal file %2.")
                                     .arg(importlook::quoted(collectionName), importlook::quoted(fileName)));

    // The view is a child of the window, not of the card, so the card's geometry serves it
    // directly: 12,104 sized 876 x 436 becomes 22,114 sized 856 x 416.
    const QWidget* sfondo = importlook::card(this, QRect(12, 104, clientSize.width() - 24, 436));
    QTextEdit* txtRapporto =
        importlook::linesView(this, QStringLiteral("txtRapporto"), sfondo->geometry().adjusted(10, 10, -10, -10));
    importlook::showLines(txtRapporto, lines_);

    QPushButton* stampa = ui::kit::button(this, QStringLiteral("btnStampa"), QStringLiteral("Stampa"),
                                          QRect(clientSize.width() - 332, 556, 150, 40), ui::kit::ButtonRole::Other);
    QPushButton* chiudi = ui::kit::button(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"),
                                          QRect(clientSize.width() - 170, 556, 150, 40));
    connect(stampa, &QPushButton::clicked, this, &ImportReportWindow::btnStampaClick);
    connect(chiudi, &QPushButton::clicked, this, &ImportReportWindow::btnChiudiClick);
}

void ImportReportWindow::btnStampaClick()
{
    // The result is not needed: printListReport tells a failure itself, and the window stays open
    // for another try.
    printListReport(this, printTitle, printedReportLines(lines_, printedWidth));
}

void ImportReportWindow::btnChiudiClick() { accept(); }

// With width 14, "  uno due tre quattro" gives "  uno due tre" and then "      quattro".
QStringList printedReportLines(const QStringList& lines, int width)
{
    QStringList printed;
    for (const QString& line : lines) {
        qsizetype indent = 0;
        while (indent < line.size() && line.at(indent) == QLatin1Char(' '))
            ++indent;
        QString lead = line.left(indent);
        // Taken from the line's own indent, so third and later pieces line up with the second
        // instead of stepping further in.
        const QString under = lead + QStringLiteral("    ");
        QString text = line.mid(indent);
        while (lead.size() + text.size() > width) {
            const qsizetype room = std::max<qsizetype>(1, width - lead.size());
            // The last blank that leaves the piece within the width; a word
            // longer than the whole width is cut where the width ends.
            qsizetype cut = text.lastIndexOf(QLatin1Char(' '), room);
            // lastIndexOf gives -1 when no blank lies within the room.
            if (cut <= 0)
                cut = room;
            printed << lead + text.left(cut).trimmed();
            text = text.mid(cut).trimmed();
            lead = under;
        }
        // The last piece, or a whole line that fits; an empty line stays as an empty printed line.
        printed << lead + text;
    }
    return printed;
}

} // namespace output
