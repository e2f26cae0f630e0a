#pragma once
// libzip, loaded by the first backup, check or restore (see SystemLibrary.h).
#include <QString>

#include <memory>

#include <zip.h>

namespace storage {

// The functions of libzip that the backup, the restore and the import of a
// workbook use, under the library's own names.
struct ZipFunctions {
    decltype(&::zip_close) zip_close;
    decltype(&::zip_discard) zip_discard;
    decltype(&::zip_error_code_zip) zip_error_code_zip;
    decltype(&::zip_error_init) zip_error_init;
    decltype(&::zip_error_set) zip_error_set;
    decltype(&::zip_error_to_data) zip_error_to_data;
    decltype(&::zip_fclose) zip_fclose;
    decltype(&::zip_file_add) zip_file_add;
    decltype(&::zip_fopen) zip_fopen;
    decltype(&::zip_fopen_index) zip_fopen_index;
    decltype(&::zip_fread) zip_fread;
    decltype(&::zip_get_name) zip_get_name;
    decltype(&::zip_get_num_entries) zip_get_num_entries;
    decltype(&::zip_name_locate) zip_name_locate;
    decltype(&::zip_open) zip_open;
    decltype(&::zip_open_from_source) zip_open_from_source;
    decltype(&::zip_set_file_compression) zip_set_file_compression;
    decltype(&::zip_source_buffer) zip_source_buffer;
    decltype(&::zip_source_free) zip_source_free;
    decltype(&::zip_source_function_create) zip_source_function_create;
    decltype(&::zip_source_make_command_bitmap) zip_source_make_command_bitmap;
    decltype(&::zip_source_seek_compute_offset) zip_source_seek_compute_offset;
    decltype(&::zip_stat_index) zip_stat_index;
    decltype(&::zip_stat_init) zip_stat_init;
};

// libzip's functions, the library loaded by the first call; null when it
// cannot be loaded or lacks one of them.
const ZipFunctions* zipLibrary();

// The loaded library's functions, for what runs only once zipLibrary() has
// returned them: libzip's callbacks, and the steps after an entry point's check.
inline const ZipFunctions& zip() { return *zipLibrary(); }

// A zip archive given back to the library, unchanged, when it goes out of scope.
struct ZipDiscard {
    void operator()(zip_t* z) const
    {
        if (z)
            zip().zip_discard(z);
    }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

// The file name of the library, for a message that says which one is missing.
QString zipLibraryName();

} // namespace storage
