#pragma once
// The one slide-show window. It shows the placeholder, then every six seconds
// the photo of the next card of the archive, over and over, until the user
// clicks the picture or the panel around it.
//
// A step (cmdAvantiClick) opens the archive, reads one card and closes it again,
// so its cost does not depend on the size of the archive. The photo is decoded
// on a worker thread, straight to the size it is shown at; only the photo of
// the latest step is ever put on screen, and nothing once the window has closed.
#include "output/Slideshow.h"
#include "ui/DialogForm.h"

#include <QImage>
#include <QThreadPool>

class QLabel;
class QTimer;

namespace ui {
class PictureButton;
class PictureFrame;
} // namespace ui

namespace output {

class SlideshowWindow : public ui::DialogForm {
    Q_OBJECT
public:
    static constexpr int interval = 6000; // ms between two steps

    SlideshowWindow(const SlideshowDescriptor& descriptor, const storage::Archive& archive, QWidget* parent);
    ~SlideshowWindow() override;

signals:
    // A step's picture is on screen: the photo of card `position`, or the
    // placeholder when it has none that can be read.
    void pictureShown(qint64 position, bool placeholder);

public slots:
    void TimerTimer();
    void cmdAvantiClick(); // one step of the show
    void imgFotoClick();
    void panContainerClick();

protected:
    void FormShow() override;
    void FormClose() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void subApriFoto();
    void showDecoded(quint64 generation, qint64 position, const QImage& picture);
    void showAccessError();
    void placePanel();

    SlideshowDescriptor descriptor_;
    storage::Archive archive_;

    QWidget* panContainer_ = nullptr;
    ui::PictureFrame* imgFoto_ = nullptr;
    ui::PictureFrame* imgBianco_ = nullptr;
    QLabel* lblPosizione_ = nullptr;
    ui::PictureButton* cmdAvanti_ = nullptr;
    QTimer* timer_ = nullptr;

    bool closed_ = false;
    bool stepping_ = false;
    quint64 generation_ = 0; // the photo request of the latest step
    QThreadPool decoder_; // one worker: photos are decoded one at a time
};

} // namespace output
