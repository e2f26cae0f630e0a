#include "output/ListReport.h"

namespace output {

bool printListReport(QWidget* parent, const QString& title, const QStringList& lines)
{
    Q_UNUSED(parent)
    Q_UNUSED(title)
    Q_UNUSED(lines)
    return false;
}

} // namespace output
