#pragma once
// The printed sheet of a DVD card and its two windows, TfrmAnteprimaDVD and TfrmStampaDVD.
#include "output/CardSheet.h"

namespace dvd {
const output::CardSheetLayout& dvdSheetLayout();
const output::CardSheetWindow& dvdPreviewWindow(); // TfrmAnteprimaDVD
const output::CardSheetWindow& dvdPrintWindow(); // TfrmStampaDVD
} // namespace dvd
