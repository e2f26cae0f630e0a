/*
 * Loads libzip at run time and hands out its functions as one table of pointers. The table is all
 * or nothing: a single function that does not bind makes the result null. That outcome is settled
 * by the first call and kept for the rest of the run.
 */
#include "storage/ZipLibrary.h"

#include "storage/SystemLibrary.h"

namespace storage {

namespace {
ZipFunctions* load()
{
    // Both objects are static because the pointers handed out must stay valid after this function
    // returns.
    static SystemLibrary library(LUMIVO_LIBZIP_SONAME);
    static ZipFunctions f {};
    // The chain stops at the first failure, leaving the later pointers null, so the table is then
    // withheld. A function added to ZipFunctions needs its bind here too, or its pointer stays
    // null.
    const bool ok = LUMIVO_BIND(library, f, zip_close) && LUMIVO_BIND(library, f, zip_discard)
                    && LUMIVO_BIND(library, f, zip_error_code_zip) && LUMIVO_BIND(library, f, zip_error_init)
                    && LUMIVO_BIND(library, f, zip_error_set) && LUMIVO_BIND(library, f, zip_error_to_data)
                    && LUMIVO_BIND(library, f, zip_fclose) && LUMIVO_BIND(library, f, zip_file_add)
                    && LUMIVO_BIND(library, f, zip_fopen) && LUMIVO_BIND(library, f, zip_fopen_index)
                    && LUMIVO_BIND(library, f, zip_fread) && LUMIVO_BIND(library, f, zip_get_name)
                    && LUMIVO_BIND(library, f, zip_get_num_entries) && LUMIVO_BIND(library, f, zip_name_locate)
                    && LUMIVO_BIND(library, f, zip_open) && LUMIVO_BIND(library, f, zip_open_from_source)
                    && LUMIVO_BIND(library, f, zip_set_file_compression) && LUMIVO_BIND(library, f, zip_source_buffer)
                    && LUMIVO_BIND(library, f, zip_source_free) && LUMIVO_BIND(library, f, zip_source_function_create)
                    && LUMIVO_BIND(library, f, zip_source_make_command_bitmap)
                    && LUMIVO_BIND(library, f, zip_source_seek_compute_offset)
                    && LUMIVO_BIND(library, f, zip_stat_index) && LUMIVO_BIND(library, f, zip_stat_init);
    return ok ? &f : nullptr;
}
} // namespace

const ZipFunctions* zipLibrary()
{
    // Initialised once, even with several threads calling. A failed load is remembered as null and
    // not tried again.
    static const ZipFunctions* const functions = load();
    return functions;
}

QString zipLibraryName() { return QString::fromLatin1(LUMIVO_LIBZIP_SONAME); }

} // namespace storage
