#include "output/core/SpreadsheetWriter.h"

#include "output/core/ByteBlocks.h"
#include "output/core/ByteSink.h"
#include "storage/TextCodec.h"

#include <QIODevice>

#include <algorithm>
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

bool isBlank(unsigned char c) { return c <= 32; }

// The longest a byte of a cell's text becomes: "&nbsp;".
constexpr qsizetype widest = 6;

// The file's bytes, with the pieces of the page and the texts of its cells.
class Sink : public ByteSink {
public:
    explicit Sink(QIODevice& device) : ByteSink(device, chunkSize) {}

    using ByteSink::put;
    template <size_t N> void put(const char (&literal)[N])
    {
        // A literal's size is known here, so the copy needs no call.
        char* at = room(qsizetype(N - 1));
        std::memcpy(at, literal, N - 1);
        done(at + N - 1);
    }
    void put(QByteArrayView bytes) { put(bytes.data(), bytes.size()); }

    // A cell's text: trimmed, markup characters escaped, control characters as
    // spaces, each inner run of n blanks as a space and n-1 non-breaking spaces.
    void putText(QByteArrayView text)
    {
        const auto* at = reinterpret_cast<const unsigned char*>(text.data());
        const unsigned char* end = at + text.size();
        while (at < end && isBlank(*at))
            ++at;
        while (end > at && isBlank(end[-1]))
            --end;
        if (at == end)
            return;
        // Room for the longest the text can become, and for a whole block
        // stored past its end: from here on nothing needs checking.
        char* out = room((end - at) * widest + blocks::size);

        // Whole blocks while a block and the byte after it are there; then
        // the rest, at most a block, as a block put together from the text.
        const unsigned char* const begin = at;
        while (end - at > blocks::size) {
            const blocks::Block bytes = blocks::load(at);
            step(bytes, blocks::load(at + 1), at, end, out);
        }
        while (at < end) {
            const blocks::Block bytes = blocks::loadTail(begin, at, end);
            step(bytes, blocks::nextBytes(bytes), at, end, out);
        }
        done(out);
    }

private:
    // The block `bytes` at `at`, whose bytes one place on are `next` (the
    // text ends within the block or after it): its ordinary bytes copied,
    // then the first byte that needs rewriting, if any, rewritten. A byte is
    // ordinary unless it is a markup character, a control character or a
    // space followed by a blank (the start of a run); a lone space between
    // words is copied with the rest. The text is trimmed, so the zeros past
    // its end never make its last byte the start of a run.
    static void step(blocks::Block bytes, blocks::Block next, const unsigned char*& at, const unsigned char* end,
                     char*& out)
    {
        const blocks::Mask special = (bytes < blocks::all(' ')) | (bytes == blocks::all('&'))
                                     | (bytes == blocks::all('<')) | (bytes == blocks::all('>'))
                                     | ((bytes == blocks::all(' ')) & (next <= blocks::all(' ')));
        const int plain = int(std::min<qsizetype>(blocks::leading(special), end - at));
        blocks::store(out, bytes); // what lies past `plain` is written over next
        out += plain;
        at += plain;
        if (at < end)
            rewrite(at, end, out);
    }

    // The byte at `at` and, for a blank, the rest of its run, rewritten.
    static void rewrite(const unsigned char*& at, const unsigned char* end, char*& out)
    {
        const unsigned char byte = *at++;
        switch (byte) {
        case '&':
            out = std::copy_n("&amp;", 5, out);
            return;
        case '<':
            out = std::copy_n("&lt;", 4, out);
            return;
        case '>':
            out = std::copy_n("&gt;", 4, out);
            return;
        default:
            break;
        }
        if (!isBlank(byte)) {
            *out++ = char(byte);
            return;
        }
        // A control character (a tab, a line break from a damaged file)
        // counts as a blank: the file holds no line break. A run of n blanks
        // (never at either end: the text is trimmed) goes out as one space
        // and n-1 non-breaking spaces, which readers keep as they are and
        // give back as ordinary spaces. A space after them would fold into
        // the one before, so the ordinary one comes first.
        *out++ = ' ';
        while (at < end && isBlank(*at)) {
            out = std::copy_n("&nbsp;", 6, out);
            ++at;
        }
    }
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
        sink.put(">");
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
