#pragma once
// The print and preview windows of a card (TfrmStampaDVD, TfrmAnteprimaDVD and
// their person twins): one class, a small description each.
#include "storage/RecordLayout.h"

#include <QImage>

class QWidget;

namespace output {

struct CardSheetWindow {
};

// Opens the window on the card as it is on screen (unsaved edits included) and its photo.
void showCardSheet(QWidget* owner, const CardSheetWindow& window, const storage::Record& card, const QImage& photo);

} // namespace output
