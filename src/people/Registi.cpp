#include "people/Registi.h"

TfrmRegisti::TfrmRegisti(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("TfrmRegisti"));
    setWindowTitle(QStringLiteral(" Lumivo - Archivio Registi"));
    setWindowState(Qt::WindowMaximized);
    setGradient(QColor::fromRgba(0xFF427AA8), Qt::white);
}
