#include "output/core/WorkbookWriters.h"

#include "output/core/ByteBlocks.h"
#include "output/core/ByteSink.h"
#include "output/core/WorkbookLibrary.h"
#include "storage/CodePageBytes.h"
#include "storage/Paths.h"
#include "storage/TextCodec.h"

#include <QFile>
#include <QIODevice>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace output {
namespace {

// Each Windows-1252 byte as UTF-8 (one to three bytes), worked out once.
struct Utf8Of {
    std::array<std::array<char, 4>, 256> bytes {};
    std::array<unsigned char, 256> length {};

    Utf8Of()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QByteArray utf8 = storage::fromCodePage(&byte, 1).toUtf8();
            length[size_t(b)] = static_cast<unsigned char>(std::min<qsizetype>(utf8.size(), 4));
            std::memcpy(bytes[size_t(b)].data(), utf8.constData(), length[size_t(b)]);
        }
    }
};

const Utf8Of& utf8Of()
{
    static const Utf8Of table;
    return table;
}

// Progress about a hundred times over the whole file, never per row.
qint64 progressStep(qint64 rows) { return std::max<qint64>(1, rows / 100); }

// --- workbook ---------------------------------------------------------------

// The widths of the HTML page are pixels; the workbook takes them as pixels too.
constexpr lxw_row_t maxRows = 1048576;

struct WorkbookFree {
    const WorkbookFunctions* lib;
    void operator()(lxw_workbook* workbook) const { lib->lxw_workbook_free(workbook); }
};

// A cell's text as the workbook takes it: UTF-8, ending in a NUL. A control
// character (a tab or a line break from a foreign or damaged file) becomes a
// space, as in the HTML page, so that no cell holds what the sheet's XML
// cannot carry.
void toCellText(QByteArrayView text, std::vector<char>& out)
{
    const Utf8Of& table = utf8Of();
    out.resize(size_t(text.size()) * 3 + 1);
    char* p = out.data();
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            *p++ = b < 32 ? ' ' : c;
        } else {
            std::memcpy(p, table.bytes[b].data(), 4);
            p += table.length[b];
        }
    }
    *p = '\0';
}

// --- CSV --------------------------------------------------------------------

// Each byte as it goes into a quoted CSV field: its UTF-8, a quote doubled.
struct CsvBytes : Utf8Of {
    CsvBytes()
    {
        std::memcpy(bytes[size_t('"')].data(), "\"\"", 2);
        length[size_t('"')] = 2;
    }
};

// The longest a field of `size` bytes becomes: three bytes for each byte of
// the text, the separator before it and its two quotes.
qsizetype fieldBound(qsizetype size) { return size * 3 + 3; }

// Writes `text` as a quoted field at `p` and returns the end of what it
// wrote. The plain ASCII bytes of a block are copied together and the first
// other byte (a letter outside ASCII, a quote) is rewritten from the table;
// the last bytes, fewer than a block, make a block put together from the
// text. `p` has room for a block past the field.
char* putQuoted(char* p, QByteArrayView text, const CsvBytes& table)
{
    *p++ = '"';
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* at = begin;
    const unsigned char* const end = at + text.size();
    while (at < end) {
        const blocks::Block bytes = end - at >= blocks::size ? blocks::load(at) : blocks::loadTail(begin, at, end);
        blocks::store(p, bytes); // what lies past the plain bytes is written over next
        const int plain = int(
            std::min<qsizetype>(blocks::leading((bytes >= blocks::all(0x80)) | (bytes == blocks::all('"'))), end - at));
        p += plain;
        at += plain;
        if (at < end && plain < blocks::size) {
            const unsigned char b = *at++;
            std::memcpy(p, table.bytes[b].data(), 4);
            p += table.length[b];
        }
    }
    *p++ = '"';
    return p;
}

} // namespace

bool writeWorkbook(const QString& path, const QString& workFolder, const SheetContent& content,
                   const std::function<void(qint64 rowsWritten)>& progress)
{
    const int columns = int(content.headers.size());
    if (columns == 0 || content.rows + 1 > qint64(maxRows))
        return false;
    const WorkbookFunctions* const loaded = workbookLibrary();
    if (!loaded)
        return false;
    const WorkbookFunctions& lib = *loaded;

    // Both are there already: the target is the temporary file made for it.
    const QByteArray fileName = storage::narrowPath(path);
    QByteArray folder = storage::narrowPath(workFolder);
    lxw_workbook_options options {};
    // Rows go to a work file as they are written, so memory does not grow with
    // the archive; the work file lives beside the target, where there is room
    // for the target itself.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folder.data();
    options.use_zip64 = LXW_FALSE;
    std::unique_ptr<lxw_workbook, WorkbookFree> workbook(lib.workbook_new_opt(fileName.constData(), &options),
                                                         WorkbookFree {&lib});
    if (!workbook)
        return false;

    const QByteArray sheetName = content.sheetName.toUtf8();
    lxw_worksheet* sheet = lib.workbook_add_worksheet(workbook.get(), sheetName.constData());
    lxw_format* header = lib.workbook_add_format(workbook.get());
    lxw_format* text = lib.workbook_add_format(workbook.get());
    if (!sheet || !header || !text)
        return false;
    // The "@" format: the cells are text, and so is whatever is typed into them later.
    lib.format_set_bold(header);
    lib.format_set_num_format(header, "@");
    lib.format_set_num_format(text, "@");

    // Columns, panes and filter come before the first row in a streamed sheet.
    for (int c = 0; c < columns; ++c) {
        if (lib.worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c), uint32_t(content.headers.at(c).width),
                                            text)
            != LXW_NO_ERROR)
            return false;
    }
    lib.worksheet_freeze_panes(sheet, 1, 0);
    if (lib.worksheet_autofilter(sheet, 0, 0, lxw_row_t(content.rows), lxw_col_t(columns - 1)) != LXW_NO_ERROR)
        return false;

    std::vector<char> cellText;
    for (int c = 0; c < columns; ++c) {
        const QByteArray title = content.headers.at(c).text.toUtf8();
        if (lib.worksheet_write_string(sheet, 0, lxw_col_t(c), title.constData(), header) != LXW_NO_ERROR)
            return false;
    }

    std::vector<QByteArrayView> cells(static_cast<size_t>(columns));
    const qint64 step = progressStep(content.rows);
    for (qint64 row = 0; row < content.rows; ++row) {
        content.row(row, cells.data());
        for (int c = 0; c < columns; ++c) {
            const QByteArrayView value = storage::trimmedBytes(cells[size_t(c)]);
            if (value.isEmpty())
                continue; // an empty field is an empty cell
            toCellText(value, cellText);
            if (lib.worksheet_write_string(sheet, lxw_row_t(row + 1), lxw_col_t(c), cellText.data(), text)
                != LXW_NO_ERROR)
                return false;
        }
        if (progress && (row + 1) % step == 0)
            progress(row + 1);
    }
    // Closing assembles the file and frees the workbook, whatever the outcome.
    return lib.workbook_close(workbook.release()) == LXW_NO_ERROR;
}

bool writeCsv(QIODevice& out, const SheetContent& content, const std::function<void(qint64 rowsWritten)>& progress)
{
    static const CsvBytes table;
    const int columns = int(content.headers.size());
    // A megabyte and room for a long record more before each write.
    ByteSink sink(out, (qsizetype(1) << 20) + (qsizetype(1) << 16));

    // One record: the fields with ';' between them, then CR LF.
    const auto putRecord = [&](const QByteArrayView* fields) {
        qsizetype bound = 2 + blocks::size;
        for (int c = 0; c < columns; ++c)
            bound += fieldBound(fields[c].size());
        char* p = sink.room(bound);
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                *p++ = ';';
            p = putQuoted(p, fields[c], table);
        }
        *p++ = '\r';
        *p++ = '\n';
        sink.done(p);
    };

    char* const bom = sink.room(3);
    std::memcpy(bom, "\xEF\xBB\xBF", 3);
    sink.done(bom + 3);
    std::vector<QByteArray> headers;
    for (const SheetHeader& header : content.headers)
        headers.push_back(storage::toCodePage(header.text));
    std::vector<QByteArrayView> cells(headers.begin(), headers.end());
    putRecord(cells.data());

    const qint64 step = progressStep(content.rows);
    for (qint64 row = 0; row < content.rows && columns > 0; ++row) {
        content.row(row, cells.data());
        for (QByteArrayView& cell : cells)
            cell = storage::trimmedBytes(cell);
        putRecord(cells.data());
        if (!sink.ok())
            return false;
        if (progress && (row + 1) % step == 0)
            progress(row + 1);
    }
    return sink.flush();
}

} // namespace output
