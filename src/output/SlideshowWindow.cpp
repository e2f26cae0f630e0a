/*
 * Runs the show as a chain of timer ticks: each tick clicks the hidden button, and that step
 * checks the next card, writes its position into a hidden label and gives the photo to the worker.
 * The decoded image returns as a queued call on the window's own thread, where generation_ and
 * closed_ decide whether it may still be shown. The label's text is the show's only counter, so a
 * step picks up from whatever it holds. FormShow has to size the frames before the first step,
 * because the decode size is taken from imgFoto_.
 */
#include "output/SlideshowWindow.h"

#include "output/SlideshowPhoto.h"
#include "storage/ArchiveMessages.h"
#include "storage/PrivateFiles.h"
#include "storage/RecordFile.h"
#include "storage/TextCodec.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/PictureButton.h"
#include "ui/PictureFrame.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace output {
namespace {

// The picture area is the screen less these margins.
constexpr int marginWidth = 60, marginHeight = 90;

QLabel* hiddenLabel(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->hide();
    return label;
}

} // namespace

SlideshowWindow::SlideshowWindow(const SlideshowDescriptor& descriptor, const storage::Archive& archive,
                                 QWidget* parent)
    : ui::DialogForm(parent), descriptor_(descriptor), archive_(archive)
{
    setUpMaximised(descriptor_.formName, descriptor_.caption);
    setGradient(ui::look::colour(ui::look::steelBlue), Qt::white);

    panContainer_ = new QWidget(this);
    panContainer_->setObjectName(QStringLiteral("panContainer"));
    // The panel is a plain QWidget without a clicked signal, so its mouse presses are picked up in
    // eventFilter.
    panContainer_->installEventFilter(this);

    imgFoto_ = new ui::PictureFrame(panContainer_);
    imgFoto_->setObjectName(QStringLiteral("imgFoto"));
    connect(imgFoto_, &ui::PictureFrame::clicked, this, &SlideshowWindow::imgFotoClick);

    imgBianco_ = new ui::PictureFrame(this);
    imgBianco_->setObjectName(QStringLiteral("imgBianco"));
    imgBianco_->hide();

    lblPosizione_ = hiddenLabel(this, QStringLiteral("lblPosizione"));
    if (descriptor_.collectionLabels) {
        hiddenLabel(this, QStringLiteral("lblNome"), storage::trimmed(archive_.collectionName));
        hiddenLabel(this, QStringLiteral("lblFile"), storage::trimmed(archive_.path));
    }

    cmdAvanti_ = new ui::PictureButton(QStringLiteral(":/editor/avanti.svg"), this);
    cmdAvanti_->setObjectName(QStringLiteral("cmdAvanti"));
    cmdAvanti_->hide();
    connect(cmdAvanti_, &ui::PictureButton::clicked, this, &SlideshowWindow::cmdAvantiClick);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer"));
    timer_->setInterval(interval);
    connect(timer_, &QTimer::timeout, this, &SlideshowWindow::TimerTimer);

    decoder_.setMaxThreadCount(1);
}

SlideshowWindow::~SlideshowWindow()
{
    // A decode still running finishes before the window goes; its result is
    // dropped with the window's pending events.
    closed_ = true;
    // The worker's lambda posts its result through `this`, so it must have ended before the
    // members and the QObject base are destroyed.
    decoder_.waitForDone();
}

void SlideshowWindow::FormShow()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : size();
    // A 1920 x 1080 screen gives a picture area of 1860 x 990; the floor keeps a tiny screen from
    // giving a zero or negative size.
    const QSize area =
        QSize(screenSize.width() - marginWidth, screenSize.height() - marginHeight).expandedTo(QSize(1, 1));
    panContainer_->resize(area);
    imgFoto_->setGeometry(QRect(QPoint(0, 0), area));
    imgBianco_->resize(area);
    placePanel();

    // Images are made in device pixels and then tagged with the ratio: at 1.5 an area of 1860 x
    // 990 is rendered at 2790 x 1485 and still takes up 1860 x 990 on screen.
    const qreal ratio = devicePixelRatioF();
    QImage placeholder = renderPlaceholder(descriptor_.placeholderArtwork, area * ratio);
    placeholder.setDevicePixelRatio(ratio);
    imgBianco_->setImage(placeholder);
    // imgBianco_ stays hidden and only keeps the placeholder, which showDecoded takes from it
    // again for a card without a readable photo.
    imgFoto_->setImage(imgBianco_->image());

    // The first photo comes at the first tick.
    timer_->start();
}

void SlideshowWindow::FormClose()
{
    closed_ = true;
    timer_->stop();
    ++generation_; // a photo still being decoded is never shown
}

void SlideshowWindow::TimerTimer() { cmdAvanti_->click(); }

void SlideshowWindow::cmdAvantiClick()
{
    // A step that arrives while another is under way is dropped, not queued; the rollback below
    // clears the flag on whichever return is taken.
    if (closed_ || stepping_)
        return;
    QScopedValueRollback<bool> busy(stepping_, true);

    // Opened for reading only: a read-only archive is shown like any other, and
    // a missing one is an archive without cards, never created here.
    storage::RecordFile file(archive_.path, archive_.layout ? archive_.layout->recordSize() : 0);
    const storage::RecordFile::ReadOpen opened = file.openForReading();
    if (opened == storage::RecordFile::ReadOpen::Failed) {
        showAccessError();
        return;
    }
    // Blank text means the show has not started. Text that is not a number converts to 0 and a
    // negative one is raised to 0, so counter + 1 is at least the first card.
    qint64 counter = 0;
    if (storage::trimmed(lblPosizione_->text()).isEmpty())
        lblPosizione_->setText(QStringLiteral("0"));
    else
        counter = std::max<qint64>(0, lblPosizione_->text().toLongLong());

    const qint64 count = file.count();
    if (count == 0) {
        lblPosizione_->clear();
        file.close();
        // The timer stops before the message, so no further tick comes in while it is up.
        timer_->stop();
        ui::Messages::information(this, storage::messages::emptyArchive);
        reject();
        return;
    }
    // The counter is the card last shown, and positions start at 1. With 3 cards the label runs 1,
    // 2, 3, 0, so a round takes four ticks. An archive that has shrunk below the counter also
    // takes the other branch and starts over.
    if (counter < count) {
        // The card is read only to move through the archive: nothing of it is shown.
        QByteArray card;
        if (!file.read(counter + 1, card)) {
            file.close();
            showAccessError();
            return;
        }
        // The label has to be set before subApriFoto, which reads the position back from it.
        lblPosizione_->setText(QString::number(counter + 1));
        file.close();
        subApriFoto();
    } else {
        // Past the last card: the next tick starts again from the first, and the
        // last photo stays on screen for this interval too.
        lblPosizione_->setText(QStringLiteral("0"));
        file.close();
    }
}

void SlideshowWindow::subApriFoto()
{
    const qint64 position = lblPosizione_->text().toLongLong();
    const QString folder = archive_.photos.folderPath();
    if (!QFileInfo(folder).isDir())
        storage::makePrivateFolder(folder);
    const QString path = archive_.photos.path(position);
    const qreal ratio = devicePixelRatioF();
    const QSize frame = imgFoto_->size() * ratio;
    // Raising the number retires the decodes asked for earlier. The lambda holds copies of the
    // path, size and ratio, so the worker reads no widget while it decodes.
    const quint64 generation = ++generation_;
    decoder_.start([this, path, frame, ratio, generation, position] {
        QImage picture = decodeFitted(path, frame);
        picture.setDevicePixelRatio(ratio);
        // Widgets may only be touched on their own thread, so the result is queued to the window,
        // and Qt discards the call if the window is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, generation, position, picture] { showDecoded(generation, position, picture); },
            Qt::QueuedConnection);
    });
}

void SlideshowWindow::showDecoded(quint64 generation, qint64 position, const QImage& picture)
{
    // If the photo of card 4 arrives after the step to card 5 has raised generation_, the numbers
    // differ and it is dropped.
    if (closed_ || generation != generation_)
        return;
    const bool placeholder = picture.isNull();
    imgFoto_->setImage(placeholder ? imgBianco_->image() : picture);
    emit pictureShown(position, placeholder);
}

void SlideshowWindow::showAccessError()
{
    // An archive that cannot be read ends the show: said once, then the window
    // closes, instead of the same box coming back at every tick.
    timer_->stop();
    ui::Messages::error(this, storage::messages::accessError());
    // A window that has already closed by the time the message returns is not rejected a second
    // time.
    if (!closed_)
        reject();
}

void SlideshowWindow::imgFotoClick()
{
    if (!closed_)
        reject();
}

void SlideshowWindow::panContainerClick()
{
    if (!closed_)
        reject();
}

// Only a left press on the panel is consumed, and it closes the show; other events go on to the
// base class.
bool SlideshowWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panContainer_ && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        panContainerClick();
        return true;
    }
    return ui::DialogForm::eventFilter(watched, event);
}

void SlideshowWindow::resizeEvent(QResizeEvent* event)
{
    ui::DialogForm::resizeEvent(event);
    placePanel();
}

// Centres the panel without changing the size FormShow gave it. In a window narrower than the
// panel the offset is negative, so both sides are cut equally: 1000 against 1860 gives -430.
void SlideshowWindow::placePanel()
{
    panContainer_->move((width() - panContainer_->width()) / 2, (height() - panContainer_->height()) / 2);
}

} // namespace output
