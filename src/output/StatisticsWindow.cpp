/*
 * Counts a collection and lays the figures out as one scrolling column of headings, bar charts and
 * lines of text, which can also be previewed or printed. showStatistics builds the window, has
 * load do the counting, and runs the window modally only if that succeeded. load appends its
 * widgets in reading order and removes none, so it is to be called once per window. Printing works
 * from the figures kept in statistics_, not from the widgets, and so needs load to have succeeded
 * first.
 */
#include "output/StatisticsWindow.h"

#include "output/BarChart.h"
#include "output/core/PagePainter.h"
#include "output/core/StatisticsPages.h"
#include "output/core/StatisticsTexts.h"
#include "storage/ArchiveMessages.h"
#include "storage/Loans.h"
#include "ui/Guida.h"
#include "ui/Kit.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/PictureButton.h"
#include "ui/Printing.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace output {
namespace {

const QString caption = QStringLiteral(" Lumivo - Statistiche della collezione");
const QString printFailure =
    QStringLiteral("Attenzione: si è verificato un errore durante la stampa. Verificare la stampante e riprovare.");
constexpr QSize designSize(900, 660);

} // namespace

TfrmStatistiche::TfrmStatistiche(const storage::Archive& archive, QWidget* parent)
    : ui::DialogForm(parent), archive_(archive)
{
    setUpDialog(QStringLiteral("TfrmStatistiche"), caption, designSize);
    setGradient(QColor::fromRgba(ui::look::workingTop), QColor(Qt::white));

    ui::kit::label(this, QStringLiteral("lblTitolo"), statisticsTitle(archive_.collectionName), QRect(20, 12, 800, 30),
                   16, true, ui::look::white);
    auto* guida = ui::kit::picture(this, QStringLiteral("imgGuida"), QStringLiteral(":/editor/guida.svg"),
                                   QRect(846, 12, 34, 34));
    guida->setCursor(Qt::PointingHandCursor);
    connect(guida, &ui::ClickArea::clicked, this, &TfrmStatistiche::imgGuidaClick);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrStatistiche"));
    scroll->setGeometry(20, 56, 860, 524);
    // The content follows the width of the viewport, so long lines wrap; without this, text could
    // be cut off, as there is no horizontal scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("pnlStatistiche"));
    // The selector names the panel, so the white background is not passed down to the labels and
    // charts inside it.
    content_->setStyleSheet(QStringLiteral("#pnlStatistiche { background: white; }"));
    sections_ = new QVBoxLayout(content_);
    sections_->setContentsMargins(16, 12, 16, 12);
    sections_->setSpacing(6);
    // The layout has to be in place before this call, which also makes the scroll area the owner
    // of content_, created without a parent.
    scroll->setWidget(content_);

    QPushButton* chiudi = ui::kit::button(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"),
                                          QRect(484, 600, 124, 40), ui::kit::ButtonRole::Other);
    QPushButton* anteprima = ui::kit::button(this, QStringLiteral("btnAnteprima"), QStringLiteral("Anteprima"),
                                             QRect(620, 600, 124, 40), ui::kit::ButtonRole::Other);
    QPushButton* stampa =
        ui::kit::button(this, QStringLiteral("btnStampa"), QStringLiteral("Stampa"), QRect(756, 600, 124, 40));
    connect(chiudi, &QPushButton::clicked, this, &TfrmStatistiche::btnChiudiClick);
    connect(anteprima, &QPushButton::clicked, this, &TfrmStatistiche::btnAnteprimaClick);
    connect(stampa, &QPushButton::clicked, this, &TfrmStatistiche::btnStampaClick);
}

// Adds a label at the bottom of the column, so the order of the calls is the order on screen. The
// extra margin above a heading sets it apart from the section before.
QLabel* TfrmStatistiche::addText(const QString& name, const QString& text, bool heading)
{
    auto* label = new QLabel(text, content_);
    label->setObjectName(name);
    label->setFont(ui::look::verdana(heading ? 11 : 10, heading));
    label->setStyleSheet(ui::look::labelStyle(heading ? ui::look::navyInk : ui::look::captionInk));
    label->setWordWrap(true);
    if (heading)
        label->setContentsMargins(0, 10, 0, 2);
    sections_->addWidget(label);
    return label;
}

// The name is the tail of the object names: "Generi" gives lblGeneri for the heading, chtGeneri
// for the chart or lblNessunGeneri in its place, and lblSenzaGeneri for the note below.
void TfrmStatistiche::addChart(const QString& name, const QString& heading, const Tally& tally)
{
    addText(QStringLiteral("lbl") + name, heading, true);
    if (tally.values.isEmpty()) {
        addText(QStringLiteral("lblNessun") + name, noValuesText(), false);
    } else {
        auto* chart = new BarChart(content_);
        chart->setObjectName(QStringLiteral("cht") + name);
        chart->setValues(tally.values);
        sections_->addWidget(chart);
    }
    // This does not depend on the branch above: when no card has a value, both the "no values"
    // text and this count appear.
    if (tally.without > 0)
        addText(QStringLiteral("lblSenza") + name, withoutValueText(tally.without), false);
}

bool TfrmStatistiche::load()
{
    std::optional<CollectionStatistics> counted;
    {
        // Qt keeps override cursors on a stack, so each set needs its restore. It comes before the
        // result is looked at, so that the error message does not appear under a wait cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        counted = collectionStatistics(archive_.path, storage::loansPath(archive_.path), storage::LoanToday::date());
        QApplication::restoreOverrideCursor();
    }
    // A failed count leaves statistics_ and the column untouched, and showStatistics then never
    // runs the window.
    if (!counted) {
        ui::Messages::error(this, storage::messages::accessError());
        return false;
    }
    statistics_ = std::move(*counted);
    const StatisticsSections& s = statisticsSections();
    addText(QStringLiteral("lblSchede"), cardsText(statistics_.cards), true);
    // An empty collection gets no charts or totals, only its card count and the loans section.
    if (statistics_.cards > 0) {
        addChart(QStringLiteral("Generi"), s.genres, statistics_.genres);
        addChart(QStringLiteral("Decenni"), s.decades, statistics_.decades);
        addChart(QStringLiteral("Nazioni"), s.countries, statistics_.countries);
        addChart(QStringLiteral("Registi"), s.directors, statistics_.directors);
        addChart(QStringLiteral("Protagonisti"), s.actors, statistics_.actors);
        addText(QStringLiteral("lblDurataPrezzo"), s.totals, true);
        addText(QStringLiteral("lblDurata"), runningTimeText(statistics_.minutes), false);
        addText(QStringLiteral("lblPrezzo"), priceText(statistics_.price), false);
    }
    addText(QStringLiteral("lblSezionePrestiti"), s.loans, true);
    addText(QStringLiteral("lblPrestiti"), loansText(statistics_.lentNow, statistics_.overdue), false);
    // The stretch takes up the spare height, so a short column stays at the top instead of
    // spreading over the panel.
    sections_->addStretch(1);
    return true;
}

void TfrmStatistiche::print(bool preview)
{
    ui::PrintJob job;
    job.documentName = statisticsSheetName;
    job.orientation = QPageLayout::Portrait;
    job.preview = preview;
    // The drawing function holds its own copies of the figures and the name, so it does not reach
    // back into the window. The pages are laid out once here for their number and again when
    // drawing, where only the chosen ones are kept.
    const CollectionStatistics figures = statistics_;
    const QString name = archive_.collectionName;
    job.pageCount = int(statisticsPages(figures, name, QDate::currentDate()).size());
    job.draw = [figures, name](QPagedPaintDevice& device, const QList<int>& chosen) {
        return drawPages(device, pagesNumbered(statisticsPages(figures, name, QDate::currentDate()), chosen));
    };
    // Only a failure is reported; any other result returns to the window without a message.
    if (ui::Printing::run(this, job) == ui::PrintResult::Failed)
        ui::Messages::warning(this, printFailure);
}

void TfrmStatistiche::btnAnteprimaClick() { print(true); }

void TfrmStatistiche::btnStampaClick() { print(false); }

void TfrmStatistiche::btnChiudiClick() { accept(); }

void TfrmStatistiche::imgGuidaClick() { ui::showHelp(this, ui::HelpTopic::Statistics); }

// The result tells only whether the archive could be read. The call returns true once the user has
// closed the window, which lives on this stack frame.
bool showStatistics(QWidget* parent, const storage::Archive& archive)
{
    TfrmStatistiche window(archive, parent);
    if (!window.load())
        return false;
    window.runModal();
    return true;
}

} // namespace output
