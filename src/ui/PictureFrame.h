#pragma once
// A picture shown scaled, up or down, to the largest size that fits the frame
// with its proportions kept. The picture itself keeps its own pixel size.
#include <QImage>
#include <QWidget>

namespace ui {

class PictureFrame : public QWidget {
    Q_OBJECT
public:
    explicit PictureFrame(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    void clear();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(class QMouseEvent* event) override;

private:
    QImage image_;
};

// The rectangle of size `picture` scaled to fit `frame` keeping proportions, centred.
QRect fitKeepingProportions(const QSize& picture, const QRect& frame);

} // namespace ui
