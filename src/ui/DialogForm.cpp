/*
 * Names and sizes a dialog, then brackets each showing with two hooks. runModal() hands it to
 * Dialogs::run(); the show event places it and calls FormShow(), and done() calls FormClose()
 * before the base class finishes the dialog. Set-up belongs before that, because changing window
 * flags hides a visible window.
 */
#include "ui/DialogForm.h"

#include "ui/Dialogs.h"
#include "ui/Form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

namespace ui {

DialogForm::DialogForm(QWidget* parent) : QDialog(parent) {}

void DialogForm::setUpDialog(const QString& name, const QString& caption, QSize clientSize)
{
    setObjectName(name);
    setWindowTitle(caption);
    // A title bar without buttons: the dialog closes through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(clientSize);
    maximised_ = false;
}

void DialogForm::setUpMaximised(const QString& name, const QString& caption)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    maximised_ = true;
}

void DialogForm::setGradient(QColor top, QColor bottom)
{
    top_ = top;
    bottom_ = bottom;
    update();
}

int DialogForm::runModal() { return Dialogs::run(*this); }

void DialogForm::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not move the dialog or run FormShow() again.
    if (!event->spontaneous()) {
        closing_ = false;
        if (maximised_) {
            // Fills the work area also where no window manager maximises it.
            if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
                setGeometry(screen->availableGeometry());
            setWindowState(windowState() | Qt::WindowMaximized);
        } else {
            centreOnScreen(this);
        }
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void DialogForm::done(int result)
{
    if (!closing_) {
        // Set before the hook runs, so a FormClose() that itself calls accept() or reject() is not
        // entered twice. The next showing clears it.
        closing_ = true;
        FormClose();
    }
    QDialog::done(result);
}

void DialogForm::paintEvent(QPaintEvent*) { paintGradient(this, top_, bottom_); }

} // namespace ui
