#pragma once
// A plain rectangle of the card's design: a fill (or a vertical gradient), an
// optional stroke and rounded corners. The tool-bar boxes, the sheet, the photo
// box and the status bar are shapes.
#include <QColor>
#include <QWidget>

namespace editor {

class Shape : public QWidget {
    Q_OBJECT
public:
    explicit Shape(QColor fill, QWidget* parent = nullptr);

    void setGradient(QColor top, QColor bottom);
    void setStroke(QColor stroke, qreal width = 1.0);
    void setRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_, top_, bottom_, stroke_;
    qreal strokeWidth_ = 0;
    qreal radius_ = 0;
};

} // namespace editor
