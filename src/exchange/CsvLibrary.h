#pragma once
// libcsv, loaded by the first import of a CSV file (see storage/SystemLibrary.h).
#include <QString>

#include <csv.h>

namespace exchange {

// The functions of libcsv that the CSV reader uses, under the library's own names.
struct CsvFunctions {
    decltype(&::csv_fini) csv_fini;
    decltype(&::csv_free) csv_free;
    decltype(&::csv_init) csv_init;
    decltype(&::csv_parse) csv_parse;
    decltype(&::csv_set_blk_size) csv_set_blk_size;
    decltype(&::csv_set_delim) csv_set_delim;
    decltype(&::csv_set_opts) csv_set_opts;
    decltype(&::csv_set_space_func) csv_set_space_func;
};

// libcsv's functions, the library loaded by the first call; null when it
// cannot be loaded or lacks one of them.
const CsvFunctions* csvLibrary();

// The file name of the library, for a message that says which one is missing.
QString csvLibraryName();

} // namespace exchange
