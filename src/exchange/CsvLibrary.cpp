/*
 * Binds libcsv's functions into one table, made by the first call of csvLibrary() and shared by
 * the later ones.
 */
#include "exchange/CsvLibrary.h"

#include "storage/SystemLibrary.h"

namespace exchange {

namespace {
CsvFunctions* load()
{
    static storage::SystemLibrary library(LUMIVO_LIBCSV_SONAME);
    static CsvFunctions f {};
    // The chain stops at the first function not bound, and a table filled in part is not handed
    // out.
    const bool ok = LUMIVO_BIND(library, f, csv_fini) && LUMIVO_BIND(library, f, csv_free)
                    && LUMIVO_BIND(library, f, csv_init) && LUMIVO_BIND(library, f, csv_parse)
                    && LUMIVO_BIND(library, f, csv_set_blk_size) && LUMIVO_BIND(library, f, csv_set_delim)
                    && LUMIVO_BIND(library, f, csv_set_opts) && LUMIVO_BIND(library, f, csv_set_space_func);
    return ok ? &f : nullptr;
}
} // namespace

const CsvFunctions* csvLibrary()
{
    // A failure is kept too: after a null, loading is not tried again.
    static const CsvFunctions* const functions = load();
    return functions;
}

QString csvLibraryName() { return QString::fromLatin1(LUMIVO_LIBCSV_SONAME); }

} // namespace exchange
