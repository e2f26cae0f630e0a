#pragma once
// The print and preview dialogs live in a module of their own, loaded by the
// first print: the toolkit's printing library is then not loaded, relocated and
// initialised at every start for the few sessions that print. This is what the
// program hands the module and what the module answers.
#include "ui/Printing.h"

#include <functional>

namespace ui {

struct PrintModuleRequest {
    QWidget* parent = nullptr;
    const PrintJob* job = nullptr;
    Printing::DialogResponder dialogResponder;
    Printing::PrinterSource printerSource;
    // Called before each modal dialog of the module opens.
    std::function<void(const char* what, const QString& detail)> beforeModal;
};

// The module's one function, found by this name.
using PrintModuleEntry = PrintResult (*)(const PrintModuleRequest& request);
inline constexpr char printModuleEntryName[] = "lumivo_print_job";

} // namespace ui
