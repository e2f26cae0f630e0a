#pragma once
// The zoom window TfrmZoom: a card's photo shown maximised.
class QImage;
class QWidget;

namespace ui {

// Creates a zoom window owned by `owner` with a copy of `picture`, shows it
// modally and destroys it when it closes.
void showZoom(QWidget* owner, const QImage& picture);

} // namespace ui
