/*
 * Binds the workbook writing functions at run time and hands out the table only when every one of
 * them was bound.
 */
#include "output/core/WorkbookLibrary.h"

#include "storage/SystemLibrary.h"

namespace output {

namespace {
WorkbookFunctions* load()
{
    // Both are static because the caller keeps a pointer to the table, and its entries rely on the
    // loaded library.
    static storage::SystemLibrary library(LUMIVO_XLSXWRITER_SONAME);
    static WorkbookFunctions f {};
    // The chain stops at the first failed bind, leaving the table partly filled, so nullptr is
    // returned instead.
    const bool ok = LUMIVO_BIND(library, f, format_set_bold) && LUMIVO_BIND(library, f, format_set_num_format)
                    && LUMIVO_BIND(library, f, lxw_workbook_free) && LUMIVO_BIND(library, f, workbook_add_format)
                    && LUMIVO_BIND(library, f, workbook_add_worksheet) && LUMIVO_BIND(library, f, workbook_close)
                    && LUMIVO_BIND(library, f, workbook_new_opt) && LUMIVO_BIND(library, f, worksheet_autofilter)
                    && LUMIVO_BIND(library, f, worksheet_freeze_panes)
                    && LUMIVO_BIND(library, f, worksheet_set_column_pixels)
                    && LUMIVO_BIND(library, f, worksheet_write_string);
    return ok ? &f : nullptr;
}
} // namespace

const WorkbookFunctions* workbookLibrary()
{
    // load() runs once, on the first call; a failure is remembered too and not tried again.
    static const WorkbookFunctions* const functions = load();
    return functions;
}

} // namespace output
