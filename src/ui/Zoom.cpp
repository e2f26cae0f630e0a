#include "ui/Zoom.h"

#include "ui/Look.h"
#include "ui/PictureFrame.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace ui {
namespace {
// The panel around the picture: a click on it closes the window like a click
// on the picture.
class ClickPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            emit clicked();
        QWidget::mousePressEvent(event);
    }
};
} // namespace

TfrmZoom::TfrmZoom(QWidget* parent) : DialogForm(parent)
{
    setUpMaximised(QStringLiteral("TfrmZoom"), QStringLiteral(" Fai clic sulla foto per chiudere questa finestra"));
    setGradient(look::colour(look::steelBlue), Qt::white);

    auto* panel = new ClickPanel(this);
    panel->setObjectName(QStringLiteral("panContainer"));
    panel->setCursor(Qt::PointingHandCursor);
    panContainer = panel;

    imgFoto = new PictureFrame(panContainer);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setCursor(Qt::PointingHandCursor);

    connect(panel, &ClickPanel::clicked, this, &TfrmZoom::panContainerClick);
    connect(imgFoto, &PictureFrame::clicked, this, &TfrmZoom::imgFotoClick);
}

void TfrmZoom::setPicture(const QImage& picture)
{
    imgFoto->setImage(picture);
    placePicture();
}

void TfrmZoom::FormShow() { placePicture(); }

void TfrmZoom::resizeEvent(QResizeEvent* event)
{
    DialogForm::resizeEvent(event);
    placePicture();
}

void TfrmZoom::placePicture()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    QSize area = screen ? screen->size() - QSize(60, 90) : size();
    // Where the work area is smaller than the screen, the panel stays inside the window.
    area = area.boundedTo(size()).expandedTo(QSize(1, 1));
    panContainer->setGeometry(QRect(QPoint((width() - area.width()) / 2, (height() - area.height()) / 2), area));

    // The picture widget covers just the fitted picture, so that a click
    // beside it reaches the panel.
    const QRect fitted = fitKeepingProportions(imgFoto->image().size(), panContainer->rect());
    imgFoto->setGeometry(fitted.isEmpty() ? panContainer->rect() : fitted);
}

void TfrmZoom::imgFotoClick() { accept(); }
void TfrmZoom::panContainerClick() { accept(); }

void showZoom(QWidget* owner, const QImage& picture)
{
    TfrmZoom zoom(owner);
    zoom.setPicture(picture);
    zoom.runModal();
}

} // namespace ui

#include "Zoom.moc"
