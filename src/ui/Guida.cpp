#include "ui/Guida.h"

#include <QtGlobal>

namespace ui {

void showHelp(QWidget* owner, HelpTopic topic)
{
    Q_UNUSED(owner)
    Q_UNUSED(topic)
}

} // namespace ui
