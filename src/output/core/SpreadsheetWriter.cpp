#include "output/core/SpreadsheetWriter.h"

#include "storage/TextCodec.h"

#include <QIODevice>

#include <array>
#include <cstring>
#include <vector>

namespace output {
namespace {

// Pieces are written as they come, each straight after the one before.
constexpr const char* opening[] = {
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
    "xmlns=\"",
    "http://www.w3.org/TR/REC-html40",
    "\">",
    "<head>",
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
    "<!--[if gte mso 9]><xml>",
    "<x:ExcelWorkbook>",
    "<x:ExcelWorksheets>",
    "<x:ExcelWorksheet>",
};

constexpr const char* afterName[] = {
    "<x:WorksheetOptions>",
    "<x:Selected/>",
    "<x:Panes>",
    "<x:Pane>",
    "<x:Number>1</x:Number>",
    "<x:ActiveRow>3</x:ActiveRow>",
    "</x:Pane>",
    "</x:Panes>",
    "<x:ProtectContents>False</x:ProtectContents>",
    "<x:ProtectObjects>False</x:ProtectObjects>",
    "<x:ProtectScenarios>False</x:ProtectScenarios>",
    "</x:WorksheetOptions>",
    "</x:ExcelWorksheet>",
    "</x:ExcelWorksheets>",
    "</x:ExcelWorkbook>",
    "</xml><![endif]-->",
    "</head>",
    "<body>",
    "<table x:str>",
    "<tr>",
};

constexpr const char* closing[] = {"</table>", "</body>", "</html>"};

constexpr char headerCellOpen[] = "<td style=\"text-align: left; font-weight: bold;\" width=";
constexpr char cellClose[] = "</td>";
// Each data cell opens with
// <td style="text-align: left; mso-number-format:'\@';" sdnum="1040;0;@">.
// The table's x:str asks for text cells; the style's number format "\@" says
// the same to Excel, and sdnum's "@" to the programs that read only the cell,
// so "00123" keeps its zeros and "=1+1" is not run as a formula.
#define LUMIVO_DATA_CELL "<td style=\"text-align: left; mso-number-format:'\\@';\" sdnum=\"1040;0;@\">"
constexpr char rowOpen[] = "<tr>" LUMIVO_DATA_CELL;
constexpr char cellBetween[] = "</td>" LUMIVO_DATA_CELL;
#undef LUMIVO_DATA_CELL
constexpr char rowClose[] = "</td></tr>";

// Bytes gathered before each write to the device.
constexpr qsizetype chunkSize = 1 << 20;

bool isTrimmable(char c) { return static_cast<unsigned char>(c) <= 32; }

// The bytes a cell's text cannot carry as they are: markup characters, and the
// blanks (spaces and controls), whose runs a reader of HTML would fold into one.
constexpr std::array<bool, 256> rewritten = [] {
    std::array<bool, 256> table {};
    for (int c = 0; c <= 32; ++c)
        table[size_t(c)] = true;
    table['&'] = table['<'] = table['>'] = true;
    return table;
}();

bool needsRewriting(char c) { return rewritten[static_cast<unsigned char>(c)]; }

// The bytes of the file gather in one buffer, written out whenever it fills;
// the buffer is kept and reused, so writing costs no allocation.
class Sink {
public:
    explicit Sink(QIODevice& device) : device_(device), buffer_(chunkSize) {}

    template <size_t N>
    void put(const char (&literal)[N])
    {
        // A literal's size is known here, so the copy needs no call.
        if (used_ + qsizetype(N - 1) > qsizetype(buffer_.size()))
            flush();
        std::memcpy(buffer_.data() + used_, literal, N - 1);
        used_ += qsizetype(N - 1);
    }
    void put(const char* data, qsizetype size)
    {
        if (size <= 0)
            return; // an empty view may carry no data pointer at all
        if (used_ + size > qsizetype(buffer_.size())) {
            flush();
            if (size > qsizetype(buffer_.size())) {
                write(data, size);
                return;
            }
        }
        std::memcpy(buffer_.data() + used_, data, size_t(size));
        used_ += size;
    }
    void put(QByteArrayView bytes) { put(bytes.data(), bytes.size()); }
    void put(char c) { put(&c, 1); }

    // A cell's text: trimmed, markup characters escaped, control characters as spaces.
    void putText(QByteArrayView text)
    {
        qsizetype begin = 0;
        qsizetype end = text.size();
        while (begin < end && isTrimmable(text[begin]))
            ++begin;
        while (end > begin && isTrimmable(text[end - 1]))
            --end;
        // Runs that need nothing are copied whole; only the few special bytes
        // are written one by one.
        qsizetype run = begin;
        for (qsizetype i = begin; i < end; ++i) {
            if (!needsRewriting(text[i]))
                continue;
            put(text.data() + run, i - run);
            if (isTrimmable(text[i])) {
                // A control character (a tab, a line break from a damaged file)
                // counts as a blank: the file holds no line break.
                // A run of n blanks (never at either end: the text is trimmed)
                // goes out as one space and n-1 non-breaking spaces, which
                // readers keep as they are and give back as ordinary spaces.
                // A space after them would fold into the one before, so the
                // ordinary one comes first.
                put(' ');
                while (i + 1 < end && isTrimmable(text[i + 1])) {
                    put("&nbsp;");
                    ++i;
                }
            } else {
                putEscaped(text[i]);
            }
            run = i + 1;
        }
        put(text.data() + run, end - run);
    }

    bool ok() const { return ok_; }
    bool flush()
    {
        write(buffer_.data(), used_);
        used_ = 0;
        return ok_;
    }

private:
    void putEscaped(char byte)
    {
        switch (byte) {
        case '&': put("&amp;"); break;
        case '<': put("&lt;"); break;
        default: put("&gt;"); break;
        }
    }
    void write(const char* data, qsizetype size)
    {
        if (ok_ && size > 0)
            ok_ = device_.write(data, size) == size;
    }

    QIODevice& device_;
    std::vector<char> buffer_;
    qsizetype used_ = 0;
    bool ok_ = true;
};

} // namespace

bool writeSpreadsheet(QIODevice& out, const SheetContent& content,
                      const std::function<void(qint64 rowsWritten)>& progress)
{
    Sink sink(out);
    for (const char* piece : opening)
        sink.put(QByteArrayView(piece));
    sink.put("<x:Name>");
    sink.putText(storage::toCodePage(content.sheetName));
    sink.put("</x:Name>");
    for (const char* piece : afterName)
        sink.put(QByteArrayView(piece));
    for (const SheetHeader& header : content.headers) {
        sink.put(headerCellOpen);
        sink.put(QByteArray::number(header.width));
        sink.put('>');
        sink.putText(storage::toCodePage(header.text));
        sink.put(cellClose);
    }
    sink.put("</tr>");

    const int columns = int(content.headers.size());
    std::vector<QByteArrayView> cells(static_cast<size_t>(columns));
    // Progress about a hundred times over the whole file, never per row.
    const qint64 step = std::max<qint64>(1, content.rows / 100);
    for (qint64 row = 0; row < content.rows && columns > 0; ++row) {
        content.row(row, cells.data());
        // "<tr>", then each cell's opening, text and "</td>", then "</tr>";
        // the literals that meet are written together.
        sink.put(rowOpen);
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                sink.put(cellBetween);
            sink.putText(cells[size_t(column)]);
        }
        sink.put(rowClose);
        if (!sink.ok())
            return false;
        if (progress && (row + 1) % step == 0)
            progress(row + 1);
    }

    for (const char* piece : closing)
        sink.put(QByteArrayView(piece));
    return sink.flush();
}

} // namespace output
