#include "dvd/DVD.h"

TfrmDVD::TfrmDVD(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("TfrmDVD"));
    setWindowTitle(QStringLiteral(" Lumivo - Collezione DVD"));
    setWindowState(Qt::WindowMaximized);
    setGradient(QColor::fromRgba(0xFF427AA8), Qt::white);
}
