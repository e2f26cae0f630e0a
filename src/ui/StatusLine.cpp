#include "ui/StatusLine.h"

#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace ui {

StatusLine::StatusLine(QLabel* panInfo) : QObject(panInfo), panInfo_(panInfo) {}

void StatusLine::addHint(QWidget* control, const QString& hint)
{
    hints_.insert(control, hint);
    control->setMouseTracking(true);
    control->installEventFilter(this);
}

void StatusLine::addBackground(QWidget* background)
{
    backgrounds_.insert(background);
    background->setMouseTracking(true);
    background->installEventFilter(this);
}

QString StatusLine::hintOf(const QWidget* control) const { return hints_.value(control); }

bool StatusLine::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Enter && event->type() != QEvent::MouseMove)
        return false;
    if (!moved_) {
        // The first enter event is the window arriving under the pointer.
        if (event->type() == QEvent::Enter) {
            if (!arrival_) {
                const auto* enter = dynamic_cast<QEnterEvent*>(event);
                arrival_ = enter ? enter->globalPosition().toPoint() : QCursor::pos();
            }
            return false;
        }
        // A move reported at the very spot where the window appeared is the
        // window's arrival, not the user's.
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (arrival_ && *arrival_ == at)
            return false;
        moved_ = true;
    }
    const auto it = hints_.constFind(watched);
    if (it != hints_.constEnd()) {
        panInfo_->setText(*it);
        return false;
    }
    // A mouse move that a button or a label did not take travels on to the
    // background below it: only the background itself, under the mouse,
    // empties the line.
    auto* background = static_cast<QWidget*>(watched);
    QWidget* under = nullptr;
    if (event->type() == QEvent::MouseMove)
        under = background->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (!under || backgrounds_.contains(under))
        panInfo_->clear();
    return false;
}

} // namespace ui
