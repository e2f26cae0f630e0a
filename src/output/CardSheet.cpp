#include "output/CardSheet.h"

namespace output {

void showCardSheet(QWidget* owner, const CardSheetWindow& window, const storage::Record& card, const QImage& photo)
{
    Q_UNUSED(owner)
    Q_UNUSED(window)
    Q_UNUSED(card)
    Q_UNUSED(photo)
}

} // namespace output
