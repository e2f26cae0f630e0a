#pragma once
// A command picture: artwork that acts as a button, with the hand cursor.
// It never takes the keyboard focus, so clicking it leaves the focus where the
// user was typing.
#include <QAbstractButton>
#include <QString>

namespace ui {

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    // artwork: a resource path (":/..."), SVG or bitmap; drawn to the button's size.
    explicit PictureButton(const QString& artwork, QWidget* parent = nullptr);

    void setArtwork(const QString& artwork);
    QString artwork() const { return artwork_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString artwork_;
};

// Draws an artwork file (SVG or bitmap) into rect.
void drawArtwork(class QPainter& painter, const QString& artwork, const QRectF& rect);

// A widget that reports a left click: the base of the pictures that some
// windows close or act on when clicked (the zoom window, the photo frames).
class ClickArea : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    void clicked();

protected:
    void mousePressEvent(class QMouseEvent* event) override;
};

// A decorative picture (ico..., tit..., shapes drawn as artwork).
class Picture : public ClickArea {
    Q_OBJECT
public:
    explicit Picture(const QString& artwork, QWidget* parent = nullptr);
    void setArtwork(const QString& artwork);
    QString artwork() const { return artwork_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString artwork_;
};

} // namespace ui
