#include "dvd/ApriDVD.h"

TfrmApriDVD::TfrmApriDVD(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("TfrmApriDVD"));
    setWindowTitle(QStringLiteral(" Lumivo - Apertura collezione DVD"));
    setWindowState(Qt::WindowMaximized);
    setGradient(QColor::fromRgba(0xFF427AA8), Qt::white);
}
