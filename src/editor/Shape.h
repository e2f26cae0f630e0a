#pragma once
// A plain rectangle of the card's design: a fill (or a gradient), an
// optional stroke and rounded corners. The tool-bar boxes, the sheet, the photo
// box and the status bar are shapes.
#include <QColor>
#include <QWidget>

namespace editor {

class Shape : public QWidget {
    Q_OBJECT
public:
    explicit Shape(QColor fill, QWidget* parent = nullptr);

    // From `from` to `to`, top to bottom, or left to right for Qt::Horizontal.
    void setGradient(QColor from, QColor to, Qt::Orientation direction = Qt::Vertical);
    void setStroke(QColor stroke, qreal width = 1.0);
    void setRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_, from_, to_, stroke_;
    Qt::Orientation direction_ = Qt::Vertical;
    qreal strokeWidth_ = 0;
    qreal radius_ = 0;
};

} // namespace editor
