#pragma once
// A picture shown scaled, up or down, to the largest size that fits the frame
// with its proportions kept. The picture itself keeps its own pixel size.
#include "ui/PictureButton.h"

#include <QImage>

namespace ui {

class PictureFrame : public ClickArea {
    Q_OBJECT
public:
    explicit PictureFrame(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    void clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

// The rectangle of size `picture` scaled to fit `frame` keeping proportions, centred.
QRect fitKeepingProportions(const QSize& picture, const QRect& frame);

} // namespace ui
