#include "ui/Zoom.h"

#include <QImage>

namespace ui {

void showZoom(QWidget* owner, const QImage& picture)
{
    Q_UNUSED(owner)
    Q_UNUSED(picture)
}

} // namespace ui
