#pragma once
// A bar chart of counted values on screen: one row per value, its name at the
// left, a bar as long as its count is against the largest, the number beside
// the bar. Drawn with QPainter, as the printed sheet draws its bars.
#include "output/core/CollectionStatistics.h"

#include <QWidget>

namespace output {

class BarChart : public QWidget {
    Q_OBJECT
public:
    explicit BarChart(QWidget* parent = nullptr);

    void setValues(const QList<CountedValue>& values);
    const QList<CountedValue>& values() const { return values_; }
    // Where the bar of row `row` is drawn, in the widget's coordinates.
    QRect barRect(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int nameWidth() const;
    QList<CountedValue> values_;
};

} // namespace output
