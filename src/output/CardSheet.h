#pragma once
// The print and preview windows of a card (TfrmStampaDVD, TfrmAnteprimaDVD and
// their person twins): one class, a small description each. The sheet is the
// card's layout filled with the values on screen, drawn by the one page
// painter onto the preview or the printer.
#include "output/core/CardSheetPage.h"
#include "storage/RecordLayout.h"
#include "ui/Printing.h"

#include <QImage>
#include <QString>
#include <optional>

class QWidget;

namespace output {

struct CardSheetWindow {
    QString formName; // "TfrmAnteprimaDVD"
    QString caption; // " Anteprima di stampa"
    QString actionText; // text of btnStampa: "Mostra anteprima" / "Stampa"
    bool preview = false; // true: the sheet goes to the preview; false: to the print dialog, then the printer
    QString documentName; // "Scheda DVD"
    const CardSheetLayout* layout = nullptr;
};

// Shown when the sheet cannot be prepared, previewed or printed.
inline const QString cardSheetFailure =
    QStringLiteral("Attenzione: la visualizzazione dell'anteprima di stampa non è andata a buon fine.\n\r\n\r"
                   "Si consiglia di ridurre le dimensioni della foto.");

// Opens the window on the card as it is on screen (unsaved edits included), its
// photo and the text of the editor's heading label lblNome (the DVD collection name).
void showCardSheet(QWidget* owner, const CardSheetWindow& window, const storage::Record& card, const QImage& photo,
                   const QString& headingText = QString());

// The print job of the sheet, prepared: A4 portrait, one page, the window's
// document name and result. Empty when the sheet cannot be prepared (no layout,
// or a layout naming a box the card does not have).
std::optional<ui::PrintJob> cardSheetJob(const CardSheetWindow& window, const storage::Record& card,
                                         const QImage& photo, const QString& headingText);

} // namespace output
