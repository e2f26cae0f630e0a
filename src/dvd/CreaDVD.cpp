#include "dvd/CreaDVD.h"

TfrmCreaDVD::TfrmCreaDVD(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("TfrmCreaDVD"));
    setWindowTitle(QStringLiteral(" Lumivo - Creazione collezione DVD"));
    setWindowState(Qt::WindowMaximized);
    setGradient(QColor::fromRgba(0xFF427AA8), Qt::white);
}
