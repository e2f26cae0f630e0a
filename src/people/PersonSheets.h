#pragma once
// The printed sheet of an actor or director card and the four windows
// TfrmAnteprimaAnagrafica, TfrmStampaAnagrafica, TfrmAnteprimaRegisti and
// TfrmStampaRegisti. The two sheets differ in one caption.
#include "output/CardSheet.h"

namespace people {
const output::CardSheetLayout& actorSheetLayout();
const output::CardSheetLayout& directorSheetLayout();
const output::CardSheetWindow& actorPreviewWindow(); // TfrmAnteprimaAnagrafica
const output::CardSheetWindow& actorPrintWindow(); // TfrmStampaAnagrafica
const output::CardSheetWindow& directorPreviewWindow(); // TfrmAnteprimaRegisti
const output::CardSheetWindow& directorPrintWindow(); // TfrmStampaRegisti
} // namespace people
