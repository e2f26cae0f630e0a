#pragma once
// libxlsxwriter, loaded by the first export to a workbook (see
// storage/SystemLibrary.h).
#include <xlsxwriter.h>

namespace output {

// The functions of libxlsxwriter that the workbook writer uses, under the
// library's own names.
struct WorkbookFunctions {
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::lxw_workbook_free) lxw_workbook_free;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_close) workbook_close;
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::worksheet_autofilter) worksheet_autofilter;
    decltype(&::worksheet_freeze_panes) worksheet_freeze_panes;
    decltype(&::worksheet_set_column_pixels) worksheet_set_column_pixels;
    decltype(&::worksheet_write_string) worksheet_write_string;
};

// libxlsxwriter's functions, the library loaded by the first call; null when
// it cannot be loaded or lacks one of them.
const WorkbookFunctions* workbookLibrary();

} // namespace output
