#include "output/core/SpreadsheetWriter.h"

#include "storage/TextCodec.h"

#include <QIODevice>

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
// The table's x:str asks for text cells; sdnum's "@" format says the same to the
// spreadsheet programs that read only the cell, so "00123" keeps its zeros and
// "=1+1" is not run as a formula.
constexpr char dataCellOpen[] = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">";
constexpr char cellClose[] = "</td>";

// Bytes gathered before each write to the device.
constexpr qsizetype chunkSize = 1 << 20;

bool isTrimmable(char16_t c) { return c <= 32; }

void appendEscaped(QByteArray& out, char byte)
{
    switch (byte) {
    case '&': out.append("&amp;"); break;
    case '<': out.append("&lt;"); break;
    case '>': out.append("&gt;"); break;
    default:
        // A control character inside a text (a tab, a line break from a foreign
        // or damaged file) goes out as a space: the file holds no line break.
        out.append(static_cast<unsigned char>(byte) < 32 ? ' ' : byte);
    }
}

class Sink {
public:
    explicit Sink(QIODevice& device) : device_(device) { buffer_.reserve(chunkSize + 4096); }

    QByteArray& buffer() { return buffer_; }
    bool ok() const { return ok_; }

    void maybeFlush()
    {
        if (buffer_.size() >= chunkSize)
            flush();
    }
    bool flush()
    {
        if (ok_ && !buffer_.isEmpty())
            ok_ = device_.write(buffer_) == buffer_.size();
        buffer_.clear();
        return ok_;
    }

private:
    QIODevice& device_;
    QByteArray buffer_;
    bool ok_ = true;
};

} // namespace

void appendCellText(QByteArray& out, QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text[begin].unicode()))
        ++begin;
    while (end > begin && isTrimmable(text[end - 1].unicode()))
        --end;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            appendEscaped(out, char(c));
        } else if (c >= 0xA0 && c <= 0xFF) {
            out.append(char(c)); // the upper half of Latin-1 is the same in Windows-1252
        } else {
            // Anything else through the code page's own table; a pair of
            // surrogates is one character and becomes one byte.
            qsizetype length = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < end && text[i + 1].isLowSurrogate())
                length = 2;
            const QByteArray bytes = storage::toCodePage(text.mid(i, length).toString());
            for (char b : bytes)
                appendEscaped(out, b);
            i += length - 1;
        }
    }
}

bool writeSpreadsheet(QIODevice& out, const SheetContent& content,
                      const std::function<void(qint64 rowsWritten)>& progress)
{
    Sink sink(out);
    QByteArray& b = sink.buffer();
    for (const char* piece : opening)
        b.append(piece);
    b.append("<x:Name>");
    appendCellText(b, content.sheetName);
    b.append("</x:Name>");
    for (const char* piece : afterName)
        b.append(piece);
    for (const SheetHeader& header : content.headers) {
        b.append(headerCellOpen);
        b.append(QByteArray::number(header.width));
        b.append('>');
        appendCellText(b, header.text);
        b.append(cellClose);
    }
    b.append("</tr>");

    const int columns = int(content.headers.size());
    // Progress about a hundred times over the whole file, never per row.
    const qint64 step = std::max<qint64>(1, content.rows / 100);
    for (qint64 row = 0; row < content.rows; ++row) {
        b.append("<tr>");
        for (int column = 0; column < columns; ++column) {
            b.append(dataCellOpen);
            appendCellText(b, content.cell(row, column));
            b.append(cellClose);
        }
        b.append("</tr>");
        sink.maybeFlush();
        if (!sink.ok())
            return false;
        if (progress && (row + 1) % step == 0)
            progress(row + 1);
    }

    for (const char* piece : closing)
        b.append(piece);
    return sink.flush();
}

} // namespace output
