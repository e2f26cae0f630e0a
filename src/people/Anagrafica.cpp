#include "people/Anagrafica.h"

TfrmAnagrafica::TfrmAnagrafica(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("TfrmAnagrafica"));
    setWindowTitle(QStringLiteral(" Lumivo - Archivio Attori"));
    setWindowState(Qt::WindowMaximized);
    setGradient(QColor::fromRgba(0xFF427AA8), Qt::white);
}
