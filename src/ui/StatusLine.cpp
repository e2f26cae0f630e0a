#include "ui/StatusLine.h"

#include <QEvent>
#include <QLabel>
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
    background->setMouseTracking(true);
    background->installEventFilter(this);
}

QString StatusLine::hintOf(const QWidget* control) const { return hints_.value(control); }

bool StatusLine::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        const auto it = hints_.constFind(watched);
        panInfo_->setText(it != hints_.constEnd() ? *it : QString());
    }
    return false;
}

} // namespace ui
