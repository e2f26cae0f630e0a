#include "exchange/CsvReader.h"

#include "exchange/CsvLibrary.h"
#include "storage/TextCodec.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace exchange {
namespace {

// The file is read in blocks of at most this size, whatever its length; a
// small file takes a small block.
constexpr qint64 largestBlock = 256 * 1024;
constexpr qint64 smallestBlock = 64 * 1024;
// A field longer than this is no spreadsheet's cell (they hold at most 32,767
// characters): a quote that never closes would otherwise take in the rest of
// the file, and a row of endless delimiters would make endless cells.
constexpr size_t maxFieldBytes = 1 << 20;
constexpr qsizetype maxFields = 16384; // a spreadsheet's columns

enum class Encoding { Utf8, Utf16LE, Utf16BE, CodePage };

// Blanks and tabs belong to the field: the parser must never trim them.
int neverSpace(unsigned char) { return 0; }

SourceFault faultOf(SourceFault::Kind kind, qint64 line = 0, const QString& detail = {})
{
    SourceFault f;
    f.kind = kind;
    f.line = line;
    f.detail = detail;
    return f;
}

// The delimiter of the first line (quoted parts left out): the most frequent
// of ';', ',' and tab, the first of them on a tie; ',' when it holds none.
char delimiterOf(const char* at, const char* end)
{
    int semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false;
    for (; at < end; ++at) {
        const char c = *at;
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\n' || c == '\r')
            break;
        else if (c == ';')
            ++semicolons;
        else if (c == ',')
            ++commas;
        else if (c == '\t')
            ++tabs;
    }
    char best = ',';
    int most = 0;
    for (const auto& [c, n] : {std::pair {';', semicolons}, std::pair {',', commas}, std::pair {'\t', tabs}}) {
        if (n > most) {
            best = c;
            most = n;
        }
    }
    return best;
}

class CsvReader final : public TableSource {
public:
    explicit CsvReader(const CsvFunctions& lib) : lib_(lib) {}
    ~CsvReader() override
    {
        if (parserReady_)
            lib_.csv_free(&parser_);
    }
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // Opens the file, finds its encoding and delimiter and reads the header;
    // the fault that stops it, kind None when the table can be read.
    SourceFault start(const QString& path);

    bool next(QStringList& cells) override;
    qint64 rowNumber() const override { return rowNumber_; }
    SourceFault fault() const override { return fault_; }
    qint64 position() const override;
    qint64 size() const override { return size_; }

private:
    bool findEncoding();
    bool fillBlock();
    bool readRow(QStringList& cells);
    void feedLine(const char* begin, const char* end, char terminator);
    void finish();
    void fail(SourceFault::Kind kind, qint64 line, const QString& detail = {});
    void readFailed() { fail(SourceFault::Kind::CannotOpen, 0, file_.errorString()); }

    static void onField(void* data, size_t length, void* self);
    static void onRowEnd(int terminator, void* self);

    const CsvFunctions& lib_;
    QFile file_;
    qint64 size_ = 0;
    qint64 block_ = largestBlock;
    qint64 textStart_ = 0; // after the byte order mark
    Encoding encoding_ = Encoding::Utf8;
    std::optional<QStringDecoder> utf16_;
    QString highSurrogate_;

    QByteArray raw_; // the block last read from the file
    QByteArray utf8_; // that block as UTF-8, for a UTF-16 file
    const char* at_ = nullptr; // what the parser has not yet been given of the block
    const char* end_ = nullptr;
    qint64 blockStart_ = 0; // where the block starts in the file
    bool atEnd_ = false;

    csv_parser parser_ {};
    bool parserReady_ = false;
    qint64 line_ = 1; // the line of the next byte given to the parser
    bool afterCr_ = false; // the last line ended with a CR, which an LF may still follow
    bool betweenRows_ = true;
    qint64 rowStart_ = 0; // the line the row being read started on
    qint64 quoteStart_ = 0; // the line the quoted field being read started on
    bool fieldEnded_ = false; // a field ended in the line last given
    bool tooManyFields_ = false;

    QStringList* row_ = nullptr; // the cells of the row being read
    bool rowEnded_ = false;
    qint64 rowNumber_ = 0;
    HeldHeader header_;
    SourceFault fault_;
};

void CsvReader::fail(SourceFault::Kind kind, qint64 line, const QString& detail)
{
    if (!fault_.isFault())
        fault_ = faultOf(kind, line, detail);
}

// A file with no byte order mark is UTF-8 only if every byte of it is: one
// streamed pass over the file decides, before any row is read, since an
// accented letter in the last row may be the first byte that is not.
bool CsvReader::findEncoding()
{
    char mark[3] = {};
    const qint64 n = file_.read(mark, 3);
    if (n < 0) {
        readFailed();
        return false;
    }
    if (n == 3 && std::memcmp(mark, "\xEF\xBB\xBF", 3) == 0) {
        encoding_ = Encoding::Utf8;
        textStart_ = 3;
    } else if (n >= 2 && (std::memcmp(mark, "\xFF\xFE", 2) == 0 || std::memcmp(mark, "\xFE\xFF", 2) == 0)) {
        encoding_ = mark[0] == '\xFF' ? Encoding::Utf16LE : Encoding::Utf16BE;
        textStart_ = 2;
        // The mark has been read: a second one is the text's own character.
        utf16_.emplace(encoding_ == Encoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                       QStringConverter::Flag::ConvertInitialBom);
    } else {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        std::vector<QChar> decoded(size_t(utf8.requiredSpace(block_)));
        raw_.resize(block_);
        if (!file_.seek(0)) {
            readFailed();
            return false;
        }
        for (;;) {
            const qint64 got = file_.read(raw_.data(), block_);
            if (got < 0) {
                readFailed();
                return false;
            }
            if (got == 0)
                break;
            utf8.appendToBuffer(decoded.data(), QByteArrayView(raw_.constData(), got));
            if (utf8.hasError())
                break;
        }
        encoding_ = utf8.hasError() ? Encoding::CodePage : Encoding::Utf8;
    }
    if (!file_.seek(textStart_)) {
        readFailed();
        return false;
    }
    return true;
}

bool CsvReader::fillBlock()
{
    for (;;) {
        raw_.resize(block_);
        blockStart_ = file_.pos();
        const qint64 n = file_.read(raw_.data(), block_);
        if (n < 0) {
            readFailed();
            return false;
        }
        if (n == 0) {
            if (highSurrogate_.isEmpty())
                return false;
            utf8_ = std::exchange(highSurrogate_, QString()).toUtf8(); // a half character at the very end
            at_ = utf8_.constData();
            end_ = at_ + utf8_.size();
            return true;
        }
        if (!utf16_) {
            at_ = raw_.constData();
            end_ = at_ + n;
            return true;
        }
        // The decoder keeps a code unit cut at the block's end for the next
        // block, and the first half of a surrogate pair waits here for its second.
        QString text = std::exchange(highSurrogate_, QString()) + utf16_->decode(QByteArrayView(raw_.constData(), n));
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            highSurrogate_ = text.back();
            text.chop(1);
        }
        utf8_ = text.toUtf8();
        if (utf8_.isEmpty())
            continue;
        at_ = utf8_.constData();
        end_ = at_ + utf8_.size();
        return true;
    }
}

SourceFault CsvReader::start(const QString& path)
{
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return faultOf(SourceFault::Kind::CannotOpen, 0, file_.errorString());
    size_ = file_.size();
    block_ = std::clamp(size_, smallestBlock, largestBlock);
    if (!findEncoding())
        return fault_;
    if (!fillBlock()) {
        if (!fault_.isFault())
            fail(SourceFault::Kind::Empty, 0);
        return fault_;
    }
    // Text holds no NUL byte (but UTF-16, which is decoded by then).
    if (std::memchr(at_, '\0', size_t(end_ - at_)))
        return faultOf(SourceFault::Kind::NotATable);

    if (lib_.csv_init(&parser_, 0) != 0)
        return faultOf(SourceFault::Kind::CannotOpen, 0, csvLibraryName());
    parserReady_ = true;
    lib_.csv_set_delim(&parser_, static_cast<unsigned char>(delimiterOf(at_, end_)));
    lib_.csv_set_space_func(&parser_, neverSpace);
    // Grows a long field's buffer in large steps rather than many small ones.
    lib_.csv_set_blk_size(&parser_, 64 * 1024);

    QStringList header;
    if (!readRow(header)) {
        fail(SourceFault::Kind::Empty, 0);
        return fault_;
    }
    header_.hold(std::move(header), rowNumber_);
    return {};
}

bool CsvReader::next(QStringList& cells) { return header_.give(cells, rowNumber_) || readRow(cells); }

qint64 CsvReader::position() const
{
    if (atEnd_)
        return size_;
    if (utf16_ || !at_)
        return file_.pos();
    return blockStart_ + (at_ - raw_.constData());
}

// Feeds the parser a line at a time, so that the line each row starts on is
// known: the parser itself counts nothing. A quoted field may hold line
// breaks, which count as lines of the file as the user sees them.
bool CsvReader::readRow(QStringList& cells)
{
    if (fault_.isFault() || atEnd_)
        return false;
    cells.clear();
    row_ = &cells;
    rowEnded_ = false;
    for (;;) {
        if (at_ == end_) {
            if (!fillBlock()) {
                if (!fault_.isFault())
                    finish();
                return rowEnded_ && !fault_.isFault();
            }
        }
        const char* lf = static_cast<const char*>(std::memchr(at_, '\n', size_t(end_ - at_)));
        const char* lineEnd = lf ? lf : end_;
        const char* cr = static_cast<const char*>(std::memchr(at_, '\r', size_t(lineEnd - at_)));
        const char* stop;
        char terminator;
        if (cr && cr + 1 != lf) {
            stop = cr + 1; // a CR alone ends a line too
            terminator = '\r';
        } else if (lf) {
            stop = lf + 1;
            terminator = '\n';
        } else {
            stop = end_; // the line goes on in the next block
            terminator = 0;
        }
        feedLine(at_, stop, terminator);
        at_ = stop;
        if (fault_.isFault())
            return false;
        if (rowEnded_)
            return true;
    }
}

void CsvReader::feedLine(const char* begin, const char* end, char terminator)
{
    const size_t length = size_t(end - begin);
    size_t content = length;
    if (terminator)
        --content;
    if (terminator == '\n' && content > 0 && end[-2] == '\r')
        --content;
    const bool quotedBefore = parser_.quoted != 0;
    const bool startsRow = betweenRows_ && content > 0;
    if (startsRow) {
        rowStart_ = line_;
        betweenRows_ = false;
    }
    fieldEnded_ = false;
    if (lib_.csv_parse(&parser_, begin, length, onField, onRowEnd, this) != length) {
        fail(SourceFault::Kind::TooLarge, rowStart_);
        return;
    }
    if (parser_.quoted && (!quotedBefore || fieldEnded_ || startsRow))
        quoteStart_ = line_;
    if (tooManyFields_) {
        fail(SourceFault::Kind::TooLarge, rowStart_);
        return;
    }
    if (parser_.entry_pos > maxFieldBytes) {
        fail(SourceFault::Kind::TooLarge, parser_.quoted ? quoteStart_ : line_);
        return;
    }
    if (terminator == '\r') {
        ++line_;
        afterCr_ = true;
    } else if (terminator == '\n') {
        if (!(length == 1 && afterCr_)) // the LF of a CR LF cut by the block's end
            ++line_;
        afterCr_ = false;
    } else if (length > 0) {
        afterCr_ = false;
    }
}

// The end of the file: the last row may end without a line break, and a
// quoted field still open there never closed. The parser reads leniently (a
// stray quote inside a field is taken as it stands, as spreadsheets take it);
// only its end is strict, so that an open quote is told rather than taken.
void CsvReader::finish()
{
    atEnd_ = true;
    lib_.csv_set_opts(&parser_, CSV_STRICT | CSV_STRICT_FINI);
    if (lib_.csv_fini(&parser_, onField, onRowEnd, this) != 0)
        fail(SourceFault::Kind::UnclosedQuote, quoteStart_);
    else if (tooManyFields_)
        fail(SourceFault::Kind::TooLarge, rowStart_);
}

void CsvReader::onField(void* data, size_t length, void* self)
{
    auto* r = static_cast<CsvReader*>(self);
    r->fieldEnded_ = true;
    if (r->row_->size() >= maxFields) {
        r->tooManyFields_ = true;
        return;
    }
    const char* bytes = static_cast<const char*>(data);
    r->row_->append(r->encoding_ == Encoding::CodePage ? storage::fromCodePage(bytes, qsizetype(length))
                                                       : QString::fromUtf8(bytes, qsizetype(length)));
}

void CsvReader::onRowEnd(int, void* self)
{
    auto* r = static_cast<CsvReader*>(self);
    r->rowEnded_ = true;
    r->rowNumber_ = r->rowStart_;
    r->betweenRows_ = true;
}

} // namespace

OpenedTable openCsv(const QString& path)
{
    OpenedTable opened;
    opened.kind = SourceKind::Csv;
    const CsvFunctions* lib = csvLibrary();
    if (!lib) {
        opened.fault = faultOf(SourceFault::Kind::CannotOpen, 0, csvLibraryName());
        return opened;
    }
    auto reader = std::make_unique<CsvReader>(*lib);
    opened.fault = reader->start(path);
    if (!opened.fault.isFault())
        opened.source = std::move(reader);
    return opened;
}

} // namespace exchange
