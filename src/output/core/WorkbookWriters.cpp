#include "output/core/WorkbookWriters.h"

#include "output/core/ByteBlocks.h"
#include "storage/CodePageBytes.h"
#include "storage/TextCodec.h"

#include <QFile>
#include <QIODevice>

#include <xlsxwriter.h>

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
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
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

// The bytes of the file gather in one buffer, written out whenever it fills;
// the buffer is kept, so writing costs no allocation.
class CsvSink {
public:
    explicit CsvSink(QIODevice& device) : device_(device), buffer_(chunk + slack) {}

    void putRaw(const char* data, size_t size)
    {
        room(size);
        std::memcpy(buffer_.data() + used_, data, size);
        used_ += size;
    }

    // A quoted field: the text in UTF-8 with each quote doubled.
    void putField(QByteArrayView text)
    {
        // At most three bytes for each byte of the text, the two quotes, and
        // room for a whole block stored past the end.
        room(size_t(text.size()) * 3 + 2 + blocks::size);
        char* p = buffer_.data() + used_;
        *p++ = '"';
        const auto* at = reinterpret_cast<const unsigned char*>(text.data());
        const unsigned char* const end = at + text.size();
        const Utf8Of& table = utf8Of();
        while (end - at >= blocks::size)
            step(at, end, p, table);
        if (at < end) {
            // The rest, less than a block, from zeros long enough for a block
            // read at any byte of it, so that nothing past the text is read.
            unsigned char tail[blocks::size * 2] = {};
            blocks::copyTail(tail, at, size_t(end - at));
            const unsigned char* t = tail;
            const unsigned char* const tailEnd = tail + (end - at);
            while (t < tailEnd)
                step(t, tailEnd, p, table);
        }
        *p++ = '"';
        used_ = size_t(p - buffer_.data());
    }

    // One block at `at` (readable whole, though the text may end before it):
    // its plain ASCII bytes without quotes copied, then the first other byte
    // of the text, if any, written in UTF-8 or as a doubled quote.
    static void step(const unsigned char*& at, const unsigned char* end, char*& p, const Utf8Of& table)
    {
        const blocks::Block bytes = blocks::load(at);
        const int plain = int(
            std::min<qsizetype>(blocks::leading((bytes >= blocks::all(0x80)) | (bytes == blocks::all('"'))), end - at));
        blocks::store(p, bytes); // what lies past `plain` is written over next
        p += plain;
        at += plain;
        if (at == end || plain == blocks::size)
            return;
        const unsigned char b = *at++;
        if (b == '"') {
            *p++ = '"';
            *p++ = '"';
        } else {
            std::memcpy(p, table.bytes[b].data(), 4);
            p += table.length[b];
        }
    }

    bool flush()
    {
        if (ok_ && used_ > 0)
            ok_ = device_.write(buffer_.data(), qint64(used_)) == qint64(used_);
        used_ = 0;
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    static constexpr size_t chunk = 1 << 20;
    static constexpr size_t slack = 1 << 16;

    void room(size_t size)
    {
        if (used_ + size > buffer_.size()) {
            flush();
            if (size > buffer_.size())
                buffer_.resize(size);
        }
    }

    QIODevice& device_;
    std::vector<char> buffer_;
    size_t used_ = 0;
    bool ok_ = true;
};

} // namespace

bool writeWorkbook(const QString& path, const QString& workFolder, const SheetContent& content,
                   const std::function<void(qint64 rowsWritten)>& progress)
{
    const int columns = int(content.headers.size());
    if (columns == 0 || content.rows + 1 > qint64(maxRows))
        return false;

    const QByteArray fileName = QFile::encodeName(path);
    QByteArray folder = QFile::encodeName(workFolder);
    lxw_workbook_options options {};
    // Rows go to a work file as they are written, so memory does not grow with
    // the archive; the work file lives beside the target, where there is room
    // for the target itself.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folder.data();
    options.use_zip64 = LXW_FALSE;
    std::unique_ptr<lxw_workbook, WorkbookFree> workbook(workbook_new_opt(fileName.constData(), &options));
    if (!workbook)
        return false;

    const QByteArray sheetName = content.sheetName.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), sheetName.constData());
    lxw_format* header = workbook_add_format(workbook.get());
    lxw_format* text = workbook_add_format(workbook.get());
    if (!sheet || !header || !text)
        return false;
    // The "@" format: the cells are text, and so is whatever is typed into them later.
    format_set_bold(header);
    format_set_num_format(header, "@");
    format_set_num_format(text, "@");

    // Columns, panes and filter come before the first row in a streamed sheet.
    for (int c = 0; c < columns; ++c) {
        if (worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c), uint32_t(content.headers.at(c).width), text)
            != LXW_NO_ERROR)
            return false;
    }
    worksheet_freeze_panes(sheet, 1, 0);
    if (worksheet_autofilter(sheet, 0, 0, lxw_row_t(content.rows), lxw_col_t(columns - 1)) != LXW_NO_ERROR)
        return false;

    std::vector<char> cellText;
    for (int c = 0; c < columns; ++c) {
        const QByteArray title = content.headers.at(c).text.toUtf8();
        if (worksheet_write_string(sheet, 0, lxw_col_t(c), title.constData(), header) != LXW_NO_ERROR)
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
            if (worksheet_write_string(sheet, lxw_row_t(row + 1), lxw_col_t(c), cellText.data(), text) != LXW_NO_ERROR)
                return false;
        }
        if (progress && (row + 1) % step == 0)
            progress(row + 1);
    }
    // Closing assembles the file and frees the workbook, whatever the outcome.
    return workbook_close(workbook.release()) == LXW_NO_ERROR;
}

bool writeCsv(QIODevice& out, const SheetContent& content, const std::function<void(qint64 rowsWritten)>& progress)
{
    const int columns = int(content.headers.size());
    CsvSink sink(out);
    sink.putRaw("\xEF\xBB\xBF", 3);
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            sink.putRaw(";", 1);
        sink.putField(storage::toCodePage(content.headers.at(c).text));
    }
    sink.putRaw("\r\n", 2);

    std::vector<QByteArrayView> cells(static_cast<size_t>(columns));
    const qint64 step = progressStep(content.rows);
    for (qint64 row = 0; row < content.rows && columns > 0; ++row) {
        content.row(row, cells.data());
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                sink.putRaw(";", 1);
            sink.putField(storage::trimmedBytes(cells[size_t(c)]));
        }
        sink.putRaw("\r\n", 2);
        if (!sink.ok())
            return false;
        if (progress && (row + 1) % step == 0)
            progress(row + 1);
    }
    return sink.flush();
}

} // namespace output
