/*
 * Paints counted values as rows of equal height, with all geometry worked out afresh from the
 * values, the font and the widget's present width. New values trigger both a new layout and a
 * repaint. Painting takes each bar's rectangle from the same public function that callers can ask,
 * so the two agree.
 */
#include "output/BarChart.h"

#include "ui/Look.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace output {
namespace {

constexpr int rowHeight = 22;
constexpr int barHeight = 14;
constexpr int gap = 8;
constexpr int numberWidth = 70;
constexpr int widestName = 260;

} // namespace

BarChart::BarChart(QWidget* parent) : QWidget(parent)
{
    setFont(ui::look::verdana(9));
    // The height is held to sizeHint(), which follows the number of rows; only the width
    // stretches.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BarChart::setValues(const QList<CountedValue>& values)
{
    values_ = values;
    updateGeometry();
    update();
}

int BarChart::nameWidth() const
{
    // A little more than the longest name measures, so that no name is cut
    // where the drawn text comes out a pixel wider than measured.
    int width = 60;
    for (const CountedValue& v : values_)
        width = std::max(width, fontMetrics().horizontalAdvance(v.name) + 12);
    // Longer names are cut with an ellipsis when painted.
    return std::min(width, widestName);
}

// `row` must be a valid index into the values; it isn't checked here.
QRect BarChart::barRect(int row) const
{
    // Starting at 1 keeps the division below defined when every count is zero.
    qint64 largest = 1;
    for (const CountedValue& v : values_)
        largest = std::max(largest, v.count);
    const int left = nameWidth() + gap;
    const int room = std::max(10, width() - left - gap - numberWidth);
    // Rounded to the nearest pixel: with 402 pixels of room, 5 against a largest of 20 gives 100.5
    // + 0.5, so 101. A small count that rounds to 0 still gets one pixel below; a zero count gets
    // none.
    const int length = int(double(room) * double(values_[row].count) / double(largest) + 0.5);
    return QRect(left, row * rowHeight + (rowHeight - barHeight) / 2, std::max(length, values_[row].count > 0 ? 1 : 0),
                 barHeight);
}

// An empty chart keeps the height of one row.
QSize BarChart::sizeHint() const { return QSize(600, std::max(1, int(values_.size())) * rowHeight); }

QSize BarChart::minimumSizeHint() const { return QSize(300, std::max(1, int(values_.size())) * rowHeight); }

void BarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const int names = nameWidth();
    for (int row = 0; row < values_.size(); ++row) {
        const CountedValue& v = values_[row];
        const QRect line(0, row * rowHeight, width(), rowHeight);
        painter.setPen(ui::look::colour(ui::look::navyInk));
        painter.drawText(QRect(0, line.y(), names, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(v.name, Qt::ElideRight, names));
        const QRect bar = barRect(row);
        QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
        fill.setColorAt(0, QColor(0x2A, 0x6F, 0xB0));
        fill.setColorAt(1, QColor(0x0B, 0x2E, 0x59));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(bar, 2, 2);
        painter.setPen(ui::look::colour(ui::look::navyInk));
        painter.drawText(QRect(bar.right() + gap, line.y(), numberWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         italian.toString(v.count));
    }
}

} // namespace output
