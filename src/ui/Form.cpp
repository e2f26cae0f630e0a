/*
 * Implements the life of a window that is shown and hidden repeatedly. showWindow() brings it up,
 * the show event sizes a maximised window once and calls FormShow(), and closing calls
 * FormClose(), which by default shows the hand-over window. Resizing recentres the design panel,
 * and painting draws the gradient, a routine that dialogs share.
 */
#include "ui/Form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace ui {

Form::Form(QWidget* parent) : QWidget(parent) {}

void Form::setGradient(QColor top, QColor bottom)
{
    top_ = top;
    bottom_ = bottom;
    update();
}

void Form::setUpWorkingWindow(const QString& name, const QString& caption, QColor top)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowState(Qt::WindowMaximized);
    setGradient(top, Qt::white);
}

// Reparenting hides a widget, so a panel moved into a window that is already visible has to be
// shown again by the caller.
void Form::setDesignPanel(QWidget* panel, QSize designSize)
{
    panel_ = panel;
    panel_->setParent(this);
    panel_->setFixedSize(designSize);
    placePanel();
}

void Form::placePanel()
{
    if (!panel_)
        return;
    const QSize s = panel_->size();
    // A panel of 800 x 600 in a window of 1024 x 768 goes to (112, 84). In a smaller window the
    // offset would be negative; 0 keeps the panel's top left corner visible.
    panel_->move(qMax(0, (width() - s.width()) / 2), qMax(0, (height() - s.height()) / 2));
}

void showWindow(QWidget* window)
{
    if (!window)
        return;
    if (window->windowState() & Qt::WindowMaximized)
        window->showMaximized();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

// An override that still wants the hand-over must call this one. A target that has been destroyed
// reads as null, which showWindow() ignores.
void Form::FormClose() { showWindow(handOver_); }

void Form::showEvent(QShowEvent* event)
{
    // A maximised window first takes the whole work area as its normal size, so
    // that it fills the screen also where no window manager maximises it and
    // after the user restores it.
    if (!sizedToScreen_ && (windowState() & Qt::WindowMaximized)) {
        sizedToScreen_ = true;
        if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            const Qt::WindowStates state = windowState();
            setGeometry(screen->availableGeometry()); // a new geometry drops the state: keep it
            setWindowState(state);
        }
    }
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Form::closeEvent(QCloseEvent* event)
{
    // The next window is shown before this one hides, so a visible window remains during the
    // change. The hook cannot refuse the close, as the event is accepted afterwards.
    FormClose();
    event->accept();
}

void Form::paintEvent(QPaintEvent*) { paintGradient(this, top_, bottom_); }

void paintGradient(QWidget* window, QColor top, QColor bottom)
{
    // A default-constructed QColor is invalid, so a window that never called setGradient() keeps
    // its plain background.
    if (!top.isValid())
        return;
    QPainter painter(window);
    QLinearGradient gradient(0, 0, 0, window->height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(window->rect(), gradient);
}

void Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // In a work area of 1920 x 1040 at the origin the centre is (959, 519), so a window of 670 x
    // 572 moves to (624, 233).
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

} // namespace ui
