#include "exchange/XlsxReader.h"

#include "exchange/ReaderStart.h"
#include "exchange/ZipPart.h"
#include "storage/ZipLibrary.h"

#include <QLocale>
#include <QXmlStreamReader>

#include <optional>
#include <vector>

namespace exchange {
namespace {

using storage::zip;

// What any real workbook stays below. The zip's declared sizes are never
// trusted (a crafted zip declares what it likes): a part is read until the
// library says it ends, and these caps stop it first.
constexpr qint64 maxSmallPart = qint64(64) << 20; // the workbook's list of sheets, its relationships
constexpr qint64 maxSheetPart = qint64(16) << 30; // a sheet is streamed: this only bounds the time
constexpr qint64 maxSharedBytes = qint64(4) << 30;
// The shared strings are held whole, as every cell may name any of them: each
// counts its characters and a few more for what holding it costs, so that
// millions of empty strings are bounded too.
constexpr qint64 maxSharedChars = qint64(256) << 20;
constexpr qint64 sharedStringCost = 8;
constexpr qsizetype maxCellChars = 1 << 20; // a spreadsheet's cell holds at most 32,767
constexpr qsizetype maxRowChars = 16 << 20; // cells that name one long shared string each cost nothing to name
constexpr int maxColumns = 16384; // A to XFD

const QString workbookPart = QStringLiteral("xl/workbook.xml");
const QString workbookRelations = QStringLiteral("xl/_rels/workbook.xml.rels");

// The part that `target` names, relative to the workbook's folder ("xl/");
// none when it would leave the zip's root or is no part name at all (a
// backslash, an empty name). A target starting with '/' starts at the root.
std::optional<QString> resolvePart(const QString& target)
{
    if (target.isEmpty() || target.contains(QLatin1Char('\\')))
        return std::nullopt;
    const QString joined = target.startsWith(QLatin1Char('/')) ? target : QStringLiteral("xl/") + target;
    QStringList parts;
    for (const QString& piece : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == u".")
            continue;
        if (piece == u"..") {
            if (parts.isEmpty())
                return std::nullopt;
            parts.removeLast();
            continue;
        }
        parts.append(piece);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char('/'));
}

// The column of a cell reference ("C12" -> 2), from 0; -1 when it has no
// letters, and maxColumns when they name a column beyond the last.
int columnOf(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size(); ++i) {
        const char16_t c = reference.at(i).unicode();
        int letter;
        if (c >= u'A' && c <= u'Z')
            letter = c - u'A';
        else if (c >= u'a' && c <= u'z')
            letter = c - u'a';
        else
            break;
        column = column * 26 + letter + 1;
        if (column > maxColumns)
            return maxColumns;
    }
    return i == 0 ? -1 : column - 1;
}

QString columnName(int column)
{
    QString name;
    for (++column; column > 0; column = (column - 1) / 26)
        name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

// A number as the shortest text that reads back as the same number.
QString numberText(const QString& value)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? QString::number(d, 'g', QLocale::FloatingPointShortest) : value;
}

// A fault in a part other than the sheet: the part's name goes with the
// parser's words, so that the user can tell which part it was. The line of
// the part's XML is no row of the sheet.
SourceFault partFault(const PartXml& xml)
{
    SourceFault f = xml.fault();
    f.line = 0;
    if (f.kind == SourceFault::Kind::XmlError)
        f.detail = xml.name() + QStringLiteral(": ") + f.detail;
    return f;
}

class XlsxReader final : public TableSource {
public:
    SourceFault start(const QString& path);
    SourceKind kind() const { return SourceKind::Workbook; }

    bool next(QStringList& cells) override;
    qint64 rowNumber() const override { return rowNumber_; }
    SourceFault fault() const override { return fault_; }
    qint64 position() const override;
    qint64 size() const override { return size_; }

private:
    zip_int64_t locate(const QString& name) const
    {
        return zip().zip_name_locate(za_.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
    }
    SourceFault findFirstSheet(QString& relationId);
    SourceFault readRelations(const QString& relationId, QString& sheetTarget, QString& stringsTarget);
    SourceFault readSharedStrings(const QString& part);
    bool readRow(QStringList& cells);
    void startCell();
    bool endCell(QStringList& cells);
    void failInSheet(SourceFault::Kind kind, const QString& detail);

    storage::ZipHandle za_;
    qint64 size_ = 0;
    QString sheetName_;
    QString stringsPart_;
    std::vector<QString> strings_;
    std::unique_ptr<PartXml> sheet_;
    qint64 sheetDeclaredSize_ = 0;
    bool sheetEnded_ = false;

    // Where the sheet's reading stands.
    bool inSheetData_ = false;
    bool inCell_ = false;
    bool inInline_ = false;
    int phoneticDepth_ = 0; // inside a run of phonetic hints, whose text is no part of the cell's
    QString* collecting_ = nullptr; // the text that characters go to
    qint64 row_ = 0; // the row being read, as the sheet numbers it
    int column_ = -1; // the cell being read, from 0
    qsizetype rowChars_ = 0; // the characters of the row's cells so far
    enum class CellType { Number, Shared, Boolean, Text } cellType_ = CellType::Number;
    QString value_;
    QString inline_;
    bool hasInline_ = false;

    HeldHeader header_;
    qint64 rowNumber_ = 0;
    SourceFault fault_;
};

SourceFault XlsxReader::findFirstSheet(QString& relationId)
{
    PartXml xml(za_.get(), locate(workbookPart), workbookPart, maxSmallPart);
    bool inSheets = false;
    while (xml.readNext()) {
        if (xml.xml.isStartElement() && xml.xml.name() == u"sheets") {
            inSheets = true;
        } else if (inSheets && xml.xml.isStartElement() && xml.xml.name() == u"sheet") {
            sheetName_ = xml.xml.attributes().value(QLatin1StringView("name")).toString();
            for (const QXmlStreamAttribute& a : xml.xml.attributes()) {
                if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                    relationId = a.value().toString();
            }
            return {};
        }
    }
    if (xml.fault().isFault())
        return partFault(xml);
    return faultOf(SourceFault::Kind::NoSheet, workbookPart);
}

SourceFault XlsxReader::readRelations(const QString& relationId, QString& sheetTarget, QString& stringsTarget)
{
    const zip_int64_t index = locate(workbookRelations);
    if (index < 0)
        return faultOf(SourceFault::Kind::NoSheet, workbookRelations);
    PartXml xml(za_.get(), index, workbookRelations, maxSmallPart);
    while (xml.readNext()) {
        if (!xml.xml.isStartElement() || xml.xml.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = xml.xml.attributes();
        if (a.value(QLatin1StringView("TargetMode")) == u"External")
            continue; // never a part of this zip
        if (a.value(QLatin1StringView("Id")) == relationId)
            sheetTarget = a.value(QLatin1StringView("Target")).toString();
        else if (a.value(QLatin1StringView("Type")).endsWith(u"/sharedStrings") && stringsTarget.isEmpty())
            stringsTarget = a.value(QLatin1StringView("Target")).toString();
    }
    return xml.fault().isFault() ? partFault(xml) : SourceFault();
}

// The shared strings, each the text of its runs joined (phonetic hints left out).
SourceFault XlsxReader::readSharedStrings(const QString& part)
{
    const zip_int64_t index = locate(part);
    if (index < 0)
        return {}; // a workbook without them: a cell that names one says so
    PartXml xml(za_.get(), index, part, maxSharedBytes);
    qint64 total = 0;
    bool inItem = false;
    int phonetic = 0;
    bool inText = false;
    QString text;
    while (xml.readNext()) {
        const QXmlStreamReader& r = xml.xml;
        if (r.isStartElement()) {
            const QStringView name = r.name();
            if (name == u"si") {
                inItem = true;
                text.clear();
            } else if (name == u"rPh") {
                ++phonetic;
            } else if (name == u"t" && inItem && phonetic == 0) {
                inText = true;
            }
        } else if (r.isEndElement()) {
            const QStringView name = r.name();
            if (name == u"si" && inItem) {
                inItem = false;
                total += text.size() + sharedStringCost;
                if (total > maxSharedChars)
                    return faultOf(SourceFault::Kind::TooLarge, part);
                strings_.push_back(text);
                text = QString();
            } else if (name == u"rPh") {
                --phonetic;
            } else if (name == u"t") {
                inText = false;
            }
        } else if (r.isCharacters() && inText) {
            if (text.size() + r.text().size() > maxCellChars)
                return faultOf(SourceFault::Kind::TooLarge, part);
            text += r.text();
        }
    }
    return xml.fault().isFault() ? partFault(xml) : SourceFault();
}

SourceFault XlsxReader::start(const QString& path)
{
    QByteArray signature;
    if (SourceFault f = readFileStart(path, size_, signature); f.isFault())
        return f;
    if (SourceFault f = openZip(path, signature, za_); f.isFault())
        return f;
    if (locate(workbookPart) < 0)
        return faultOf(SourceFault::Kind::NotATable);

    QString relationId, sheetTarget, stringsTarget;
    if (SourceFault f = findFirstSheet(relationId); f.isFault())
        return f;
    if (SourceFault f = readRelations(relationId, sheetTarget, stringsTarget); f.isFault())
        return f;
    const std::optional<QString> sheetPart = resolvePart(sheetTarget);
    const zip_int64_t sheetIndex = sheetPart ? locate(*sheetPart) : -1;
    if (relationId.isEmpty() || sheetIndex < 0) {
        SourceFault f = faultOf(SourceFault::Kind::NoSheet, sheetTarget);
        f.sheet = sheetName_;
        return f;
    }
    if (!stringsTarget.isEmpty()) {
        if (const std::optional<QString> part = resolvePart(stringsTarget)) {
            stringsPart_ = *part;
            if (SourceFault f = readSharedStrings(stringsPart_); f.isFault())
                return f;
        }
    }

    sheetDeclaredSize_ = declaredSize(za_.get(), sheetIndex, maxSheetPart);
    sheet_ = std::make_unique<PartXml>(za_.get(), sheetIndex, *sheetPart, maxSheetPart);

    QStringList header;
    if (!readRow(header)) {
        if (!fault_.isFault()) {
            fault_ = faultOf(SourceFault::Kind::Empty);
            fault_.sheet = sheetName_;
        }
        return fault_;
    }
    header_.hold(std::move(header), rowNumber_);
    return {};
}

bool XlsxReader::next(QStringList& cells) { return header_.give(cells, rowNumber_) || readRow(cells); }

qint64 XlsxReader::position() const
{
    if (sheetEnded_ || !sheet_)
        return sheetEnded_ ? size_ : 0;
    return progressThrough(sheet_->done(), sheetDeclaredSize_, size_);
}

void XlsxReader::failInSheet(SourceFault::Kind kind, const QString& detail)
{
    fault_ = faultOf(kind, detail);
    fault_.sheet = sheetName_;
    if (row_ > 0)
        fault_.line = row_;
    if (inCell_ && column_ >= 0 && row_ > 0)
        fault_.cell = columnName(column_) + QString::number(row_);
    sheetEnded_ = true;
}

void XlsxReader::startCell()
{
    const QXmlStreamAttributes a = sheet_->xml.attributes();
    const int column = columnOf(a.value(QLatin1StringView("r")));
    column_ = column >= 0 ? column : column_ + 1;
    const QStringView type = a.value(QLatin1StringView("t"));
    cellType_ = type.isEmpty() || type == u"n" ? CellType::Number
                : type == u"s"                 ? CellType::Shared
                : type == u"b"                 ? CellType::Boolean
                                               : CellType::Text; // a formula's text, an error ("#N/D"), a date as text
    // Emptied, not released: the next cell's text reuses the room.
    value_.resize(0);
    inline_.resize(0);
    hasInline_ = false;
    inCell_ = true;
}

// Puts the cell's value in its column; false at a fault.
bool XlsxReader::endCell(QStringList& cells)
{
    if (column_ >= maxColumns) {
        failInSheet(SourceFault::Kind::TooLarge, QString());
        return false;
    }
    QString value;
    if (hasInline_) {
        value = inline_;
    } else if (cellType_ == CellType::Shared) {
        bool ok = false;
        const qint64 index = value_.trimmed().toLongLong(&ok);
        if (!ok || index < 0 || index >= qint64(strings_.size())) {
            failInSheet(SourceFault::Kind::XmlError, stringsPart_);
            return false;
        }
        value = strings_[size_t(index)];
    } else if (cellType_ == CellType::Boolean) {
        value = value_ == u"1" ? QStringLiteral("VERO") : value_ == u"0" ? QStringLiteral("FALSO") : value_;
    } else if (cellType_ == CellType::Number) {
        value = value_.isEmpty() ? QString() : numberText(value_);
    } else {
        value = value_;
    }
    rowChars_ += value.size();
    if (rowChars_ > maxRowChars) {
        failInSheet(SourceFault::Kind::TooLarge, QString());
        return false;
    }
    while (cells.size() < column_)
        cells.append(QString());
    if (cells.size() == column_)
        cells.append(value);
    else
        cells[column_] = value;
    inCell_ = false;
    collecting_ = nullptr;
    return true;
}

// Reads tokens up to the end of the next row that holds a cell.
bool XlsxReader::readRow(QStringList& cells)
{
    if (sheetEnded_)
        return false;
    cells.clear();
    bool inRow = false;
    bool hasCell = false;
    while (sheet_->readNext()) {
        const QXmlStreamReader& r = sheet_->xml;
        switch (r.tokenType()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = r.name();
            if (!inSheetData_) {
                inSheetData_ = name == u"sheetData";
            } else if (!inRow && name == u"row") {
                bool ok = false;
                const qint64 number = r.attributes().value(QLatin1StringView("r")).toLongLong(&ok);
                row_ = ok && number > 0 ? number : row_ + 1;
                column_ = -1;
                rowChars_ = 0;
                inRow = true;
            } else if (inRow && !inCell_ && name == u"c") {
                startCell();
                hasCell = true;
            } else if (inCell_ && name == u"v" && !inInline_) {
                collecting_ = &value_;
            } else if (inCell_ && name == u"is") {
                inInline_ = true;
                hasInline_ = true;
            } else if (inInline_ && name == u"rPh") {
                ++phoneticDepth_;
            } else if (inInline_ && phoneticDepth_ == 0 && name == u"t") {
                collecting_ = &inline_;
            }
            break;
        }
        case QXmlStreamReader::EndElement: {
            const QStringView name = r.name();
            if (inCell_ && name == u"c") {
                if (!endCell(cells))
                    return false;
            } else if (name == u"v" || name == u"t") {
                collecting_ = nullptr;
            } else if (name == u"is") {
                inInline_ = false;
            } else if (name == u"rPh") {
                --phoneticDepth_;
            } else if (inRow && name == u"row") {
                inRow = false;
                if (hasCell) {
                    rowNumber_ = row_;
                    return true;
                }
            } else if (name == u"sheetData") {
                sheetEnded_ = true;
                return false;
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (collecting_) {
                if (collecting_->size() + r.text().size() > maxCellChars) {
                    failInSheet(SourceFault::Kind::TooLarge, QString());
                    return false;
                }
                collecting_->append(r.text());
            }
            break;
        default:
            break;
        }
    }
    if (sheet_->fault().isFault()) {
        const SourceFault& f = sheet_->fault();
        failInSheet(f.kind, f.detail);
    }
    sheetEnded_ = true;
    return false;
}

} // namespace

OpenedTable openWorkbook(const QString& path) { return openReader<OpenedTable, XlsxReader>(path); }

bool holdsWorkbook(const QString& path) { return zipHolds(path, workbookPart); }

} // namespace exchange
