#pragma once
// A command picture: artwork that acts as a button, with the hand cursor.
// It never takes the keyboard focus, so clicking it leaves the focus where the
// user was typing.
#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QSize>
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

// Draws an artwork file (SVG or bitmap) stretched to rect. Where the build has
// no SVG renderer (Windows) an SVG is drawn from the pixels the build drew it
// at, at each size resources/artwork-sizes.txt lists and each device pixel
// ratio of Windows: those of the device size the painter puts rect on, or else
// the nearest larger (else the largest) scaled to it, never nothing.
void drawArtwork(class QPainter& painter, const QString& artwork, const QRectF& rect);

// The artwork drawn as drawArtwork draws it, filling an image of exactly
// devicePixels on transparency. Safe away from the user-interface thread.
QImage artworkImage(const QString& artwork, const QSize& devicePixels);

// A size in the artwork's own proportions: its SVG's own size or the bitmap's,
// or without an SVG renderer the largest size the build drew it at.
QSize artworkSize(const QString& artwork);

// Every SVG drawn from the pixels the build drew, as a build without an SVG
// renderer draws them, taken from the resource file `file` (the build lays
// lumivo-artwork.rcc down beside the program when it has Qt Svg): for the tests
// and for looking at that route. LUMIVO_ARTWORK_PIXELS=<file> does the same for
// a run of the program. False when `file` is no resource file.
bool drawArtworkFromPixels(const QString& file);

// An artwork asked for and the size it was asked at: the logical size of the
// rectangle drawArtwork drew it in, or the pixels of an artworkImage.
struct ArtworkRequest {
    QString artwork;
    QSize size;
    friend bool operator==(const ArtworkRequest&, const ArtworkRequest&) = default;
};

// For the tests: from now on every request is kept (on) or none (off); on
// starts a fresh record. A request for a size that the build drew no pixels of
// is also said on the warning channel while recording, and in a debug build.
void recordArtworkRequests(bool on);
// The requests kept since recording started, each once, in the order first made.
QList<ArtworkRequest> artworkRequests();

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
