// The table readers behind the import: CSV in each encoding and delimiter a
// spreadsheet saves, quoted fields and the line each row starts on; the first
// sheet of a workbook with every kind of cell; and the files that are no
// table, damaged, or made to harm.
#include "CatalogueTesting.h"
#include "exchange/TableSource.h"
#include "storage/TextCodec.h"

#include <QElapsedTimer>
#include <QStringEncoder>
#include <QtTest>

using exchange::SourceFault;
using testing::Member;
using Kind = exchange::SourceFault::Kind;
using Rows = QList<QStringList>;
using Lines = QList<qint64>;

namespace {

// What a reader gave for a whole file: every row, the line or row number of
// each, and the fault that ended it (at the opening or later).
struct Table {
    Rows rows;
    Lines lines;
    SourceFault fault;
    // Stays false when openTable gives no source. That tells a fault in the first row, where there
    // is no table at all, from one met by a later call of next().
    bool opened = false;
    // position and size are copied once the reading has ended, so equal values mean the source
    // counted the whole file as read. Both stay 0 when the opening failed, and would then compare
    // equal too; the tests that compare them check the fault first.
    qint64 position = 0;
    qint64 size = 0;
};

// Drains one file through the interface the import uses, so that each test compares plain values.
// CSV and workbooks take the same path; openTable alone picks the reader.
Table readAll(const QString& path)
{
    Table t;
    exchange::OpenedTable o = exchange::openTable(path);
    // Without a source the fault comes from the opening itself. Once there is a source, faults are
    // asked of it instead.
    if (!o.source) {
        t.fault = o.fault;
        return t;
    }
    t.opened = true;
    QStringList cells;
    // next() returns false both at a plain end and at a fault, so the fault is asked for only
    // after the loop. rowNumber() belongs to the row just returned and has to be taken before the
    // next call.
    while (o.source->next(cells)) {
        t.rows << cells;
        t.lines << o.source->rowNumber();
    }
    t.fault = o.source->fault();
    t.position = o.source->position();
    t.size = o.source->size();
    return t;
}

// Turns text into the bytes a file in that encoding would hold, byte order mark included where the
// name asks for one. A name that matches none of the four tests, such as "Windows-1252", falls
// through to the code page, so a misspelt encoding in a test table would be written that way
// without notice.
QByteArray encoded(const QString& text, const QString& encoding)
{
    if (encoding == u"UTF-8")
        return text.toUtf8();
    if (encoding == u"UTF-8 BOM")
        return "\xEF\xBB\xBF" + text.toUtf8();
    // QStringEncoder writes no byte order mark unless asked to, so it is put in front by hand. The
    // encoder's result is lazy and refers to the encoder, which is why it becomes a QByteArray
    // within the same expression.
    if (encoding == u"UTF-16LE")
        return "\xFF\xFE" + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(text));
    if (encoding == u"UTF-16BE")
        return "\xFE\xFF" + QByteArray(QStringEncoder(QStringConverter::Utf16BE)(text));
    return storage::toCodePage(text);
}

// Shared by the worksheet, the shared strings and the workbook, so the parts of a test file agree
// on their namespace.
const QByteArray mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice: as the namespace of the r:id attribute in the workbook, and as the start of each
// relationship's Type.
const QByteArray relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Wraps rows in a worksheet without escaping or checking them, so the fault tests can pass broken
// XML through it. The dimension always says A1, even when the cells run to AA2, so the expected
// rows hold only for a reader that does not take the sheet's width from it.
QByteArray sheetXml(const QByteArray& sheetData)
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns=")" + mainNs
           + R"("><dimension ref="A1"/><sheetData>)" + sheetData + "</sheetData></worksheet>";
}

// The type is the last segment only: "worksheet" becomes relNs + "/worksheet". The target is put
// in as given, which lets the tests below hand over paths that lead nowhere.
QByteArray relationship(const QByteArray& id, const QByteArray& type, const QByteArray& target)
{
    return R"(<Relationship Id=")" + id + R"(" Type=")" + relNs + "/" + type + R"(" Target=")" + target + R"("/>)";
}

QByteArray relationships(const QByteArray& inner)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           + inner + "</Relationships>";
}

QByteArray workbookXml(const QByteArray& sheets)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns=")" + mainNs + R"(" xmlns:r=")" + relNs
           + R"("><sheets>)" + sheets + "</sheets></workbook>";
}

// A workbook whose only sheet, "Film", is xl/worksheets/sheet1.xml.
QList<Member> workbook(const QByteArray& sheet, const QByteArray& sharedStrings = {})
{
    // A relative target counts from the folder of the part that owns the relationships, here xl/,
    // so this one names xl/worksheets/sheet1.xml.
    QByteArray rels = relationship("rId1", "worksheet", "worksheets/sheet1.xml");
    QList<Member> parts;
    // Null, not empty, means that the workbook has no shared strings part. An empty but non-null
    // array would still add a part with an empty table. The part and its relationship are added
    // together, so neither stands without the other.
    if (!sharedStrings.isNull()) {
        rels += relationship("rId2", "sharedStrings", "sharedStrings.xml");
        parts << Member {QStringLiteral("xl/sharedStrings.xml"), R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns=")"
                                                                     + mainNs + R"(">)" + sharedStrings + "</sst>"};
    }
    parts << Member {QStringLiteral("xl/workbook.xml"), workbookXml(R"(<sheet name="Film" sheetId="1" r:id="rId1"/>)")}
          << Member {QStringLiteral("xl/_rels/workbook.xml.rels"), relationships(rels)}
          << Member {QStringLiteral("xl/worksheets/sheet1.xml"), sheet};
    return parts;
}

// The bytes of `zip` with the uncompressed size that its headers declare for
// `name` (the local one and the directory's) made `declared`.
QByteArray withDeclaredSize(QByteArray zip, const QByteArray& name, quint32 declared)
{
    // Zip headers are little-endian: 40 is written as the bytes 28 00 00 00 in hexadecimal. The
    // bytes are overwritten in place, so no offset in the archive moves.
    const auto put32 = [&zip](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // The casts to quint8 matter where char is signed: a byte of 0x80 or more would otherwise turn
    // negative and spoil the length.
    const auto get16 = [&zip](qsizetype at) { return int(quint8(zip.at(at))) | (int(quint8(zip.at(at + 1))) << 8); };
    int patched = 0;
    // Local headers: the name's length is at offset 26, the name at 30 and the uncompressed size
    // at 22. The signature can turn up inside packed data by chance, so a hit counts only when the
    // member's name follows at the right place.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4)) {
        if (zip.mid(at + 30, get16(at + 26)) == name) {
            put32(at + 22, declared);
            ++patched;
        }
    }
    // The directory's entries hold the same fields at other offsets: name length at 28, name at
    // 46, uncompressed size at 24.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        if (zip.mid(at + 46, get16(at + 28)) == name) {
            put32(at + 24, declared);
            ++patched;
        }
    }
    // Exactly one header of each kind must have been changed. Any other count gives an empty
    // array, which the caller checks, so a test cannot go on with an archive whose two sizes
    // disagree or were never altered.
    return patched == 2 ? zip : QByteArray();
}

// QFINDTESTDATA gives an empty string when the file is not found, so users of a fixture check for
// that before they read it.
const QString fixture(const char* name) { return QFINDTESTDATA(QString::fromLatin1("data/") + QLatin1String(name)); }

} // namespace

// Each test with a matching _data slot runs once per row of that table. Values are streamed into a
// row in the order of the addColumn calls, and QFETCH finds them by column name and exact type, so
// the two slots have to change together.
class TestReaders : public QObject {
    Q_OBJECT

private:
    // One folder for the whole run. Tests that lay their file in the test body reuse one name for
    // each row, while workbookFaults_data and chooseReader_data lay all their files before the
    // first row runs and so need a different name for each.
    testing::Scratch dir_;

private slots:
    void initTestCase()
    {
        // When initTestCase fails, Qt Test runs none of the tests, so an unusable folder or zip
        // library is told once here and not as a string of odd faults further on.
        QVERIFY(dir_.isValid());
        QVERIFY2(storage::zipLibrary(), qPrintable(storage::zipLibraryName()));
    }

    // Each encoding a spreadsheet saves CSV in, with each delimiter; '€' and
    // the accents tell Windows-1252 from Latin-1 and from a reading as UTF-8.
    void csvEncodings_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("delimiter");
        // Ten chosen pairs, not the full product. Each encoding meets at least one delimiter, and
        // only Windows-1252 meets all three.
        const QList<QPair<const char*, const char*>> cases = {
            {"UTF-8", ","},    {"UTF-8", ";"},    {"UTF-8 BOM", ";"},    {"UTF-8 BOM", "\t"},   {"UTF-16LE", "\t"},
            {"UTF-16LE", ","}, {"UTF-16BE", ";"}, {"Windows-1252", ";"}, {"Windows-1252", ","}, {"Windows-1252", "\t"},
        };
        // A raw tab would be unreadable in the row's name, so it is spelt out there; the column
        // still gets the real character.
        for (const auto& [encoding, delimiter] : cases)
            QTest::addRow("%s %s", encoding, delimiter[0] == '\t' ? "tab" : delimiter)
                << QString::fromLatin1(encoding) << QString::fromLatin1(delimiter);
    }
    void csvEncodings()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, delimiter);
        // No cell holds a comma, semicolon, tab or quote, so the same rows can be joined with any
        // of the delimiters without quoting. All the letters and signs exist in Windows-1252.
        const Rows rows = {
            {QStringLiteral("Titolo"), QStringLiteral("Regista"), QStringLiteral("Prezzo")},
            {QStringLiteral("La città incantata"), QStringLiteral("Müller"), QStringLiteral("€ 10")},
            {QStringLiteral("Amélie"), QStringLiteral("Jeunet"), QStringLiteral("«8»")},
        };
        QString text;
        // The last row ends with a line break as well, and no fourth, empty row may come of it.
        for (const QStringList& r : rows)
            text += r.join(delimiter) + QStringLiteral("\r\n");
        const Table t = readAll(dir_.lay(QStringLiteral("film.csv"), encoded(text, encoding)));
        QCOMPARE(t.fault.kind, Kind::None);
        QCOMPARE(t.rows, rows);
        QCOMPARE(t.lines, Lines({1, 2, 3}));
        QCOMPARE(t.position, t.size);
    }

    // Files larger than one block: a character cut by a block's end is read
    // whole, and a single byte that is not UTF-8 far down the file makes the
    // whole of it Windows-1252.
    void csvAcrossBlocks_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("last");
        // An empty last column means that no extra row is added after the generated ones.
        QTest::newRow("UTF-8, two bytes a letter") << QStringLiteral("UTF-8") << QStringLiteral("è") << QString();
        // This character takes two UTF-16 units, four bytes in the file, so a cut can fall between
        // the halves of the pair as well as within a unit.
        QTest::newRow("UTF-16, a surrogate pair")
            << QStringLiteral("UTF-16LE") << QString::fromUcs4(U"\U0001F3AC") << QString();
        // Every row before the last is plain ASCII and so valid UTF-8 too. In the last one, "ì" is
        // the single byte EC followed by a space, which UTF-8 does not allow, so the encoding
        // cannot be settled from the start of the file.
        QTest::newRow("Windows-1252 in the last row only")
            << QStringLiteral("Windows-1252") << QStringLiteral("e") << QStringLiteral("Così è");
    }
    void csvAcrossBlocks()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, letter);
        QFETCH(QString, last);
        // Rows of odd lengths, so that every kind of cut falls on some block's end.
        Rows rows = {{QStringLiteral("Titolo"), QStringLiteral("N")}};
        QString text = QStringLiteral("Titolo;N\n");
        // size() counts UTF-16 units, not bytes: the UTF-8 file of "è" and the UTF-16 file come
        // out larger than 400 KiB. The first cell's length runs from 1 to 7 letters and starts
        // again, so row 6 has seven and row 7 has one.
        for (int i = 0; text.size() < 400 * 1024; ++i) {
            const QStringList row = {letter.repeated(1 + i % 7), QString::number(i)};
            rows << row;
            text += row.join(QLatin1Char(';')) + QLatin1Char('\n');
        }
        if (!last.isEmpty()) {
            rows << QStringList {last, QStringLiteral("fine")};
            text += last + QStringLiteral(";fine\n");
        }
        const Table t = readAll(dir_.lay(QStringLiteral("grande.csv"), encoded(text, encoding)));
        QCOMPARE(t.fault.kind, Kind::None);
        // The counts are compared before the contents, so a lost or split row shows first as two
        // numbers.
        QCOMPARE(t.rows.size(), rows.size());
        QCOMPARE(t.rows, rows);
        // No cell here holds a line break, so row n starts on line n and the last line number
        // equals the number of rows.
        QCOMPARE(t.lines.last(), qint64(rows.size()));
    }

    // Quoting, line breaks and row shapes, in the bytes a file holds; each row
    // carries the line it starts on.
    void csvRows_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<Lines>("lines");
        // A doubled quote inside a quoted field stands for one quote. The field of four quotes is
        // therefore an opening one, one doubled and a closing one: a single quote character.
        QTest::newRow("doubled quotes") << QByteArray("a,b\n\"say \"\"hi\"\"\",\"\"\"\"\n")
                                        << Rows {{"a", "b"}, {"say \"hi\"", "\""}} << Lines {1, 2};
        QTest::newRow("line break in a quoted field")
            << QByteArray("t,n\n\"one\ntwo\",1\nthree,2\n") << Rows {{"t", "n"}, {"one\ntwo", "1"}, {"three", "2"}}
            << Lines {1, 2, 4};
        QTest::newRow("CR LF, also in a quoted field")
            << QByteArray("t;n\r\n\"one\r\n\r\ntwo\";1\r\nthree;2\r\n")
            << Rows {{"t", "n"}, {"one\r\n\r\ntwo", "1"}, {"three", "2"}} << Lines {1, 2, 5};
        QTest::newRow("CR alone") << QByteArray("t;n\r\"a\rb\";1\rc;2") << Rows {{"t", "n"}, {"a\rb", "1"}, {"c", "2"}}
                                  << Lines {1, 2, 4};
        QTest::newRow("blank lines between rows")
            << QByteArray("t,n\n\n\r\nc,2\n\n") << Rows {{"t", "n"}, {"c", "2"}} << Lines {1, 4};
        // Nothing is trimmed, inside or outside quotes; whoever uses the cells has to do that.
        QTest::newRow("blanks and tabs kept")
            << QByteArray("t,n\n  a  ,\tb \t\n\" q \",x\n") << Rows {{"t", "n"}, {"  a  ", "\tb \t"}, {" q ", "x"}}
            << Lines {1, 2, 3};
        // Rows keep their own length and are neither padded nor cut to the header's. A line with
        // only a delimiter is no blank line: it gives two empty cells.
        QTest::newRow("rows shorter and longer than the header")
            << QByteArray("a;b;c\n1\n1;2;3;4\n;\n") << Rows {{"a", "b", "c"}, {"1"}, {"1", "2", "3", "4"}, {"", ""}}
            << Lines {1, 2, 3, 4};
        // The end of the file closes the row here because the quote is already closed. With the
        // quote still open it would be an UnclosedQuote fault.
        QTest::newRow("no line break at the end")
            << QByteArray("a,b\n1,\"2\"") << Rows {{"a", "b"}, {"1", "2"}} << Lines {1, 2};
        // A quote opens a quoted field only as the field's first character; later on it is text
        // like any other.
        QTest::newRow("a stray quote is taken as it stands")
            << QByteArray("t,n\n12\" pollici,x\n") << Rows {{"t", "n"}, {"12\" pollici", "x"}} << Lines {1, 2};
        // The first line has two semicolons against one comma, so the semicolon separates and the
        // comma stays in the cell.
        QTest::newRow("semicolons outnumber commas")
            << QByteArray("a;b,c;d\n1;2,3;4\n") << Rows {{"a", "b,c", "d"}, {"1", "2,3", "4"}} << Lines {1, 2};
        QTest::newRow("tabs outnumber semicolons")
            << QByteArray("a\tb;c\td\n1\t2\t3\n") << Rows {{"a", "b;c", "d"}, {"1", "2", "3"}} << Lines {1, 2};
        // Counted with the quoted text, two semicolons would beat one comma. Outside the quotes
        // there is only the comma, and it wins.
        QTest::newRow("delimiters inside quotes do not count")
            << QByteArray("\"a;b;c\",d\n1,2\n") << Rows {{"a;b;c", "d"}, {"1", "2"}} << Lines {1, 2};
        QTest::newRow("no delimiter: one column")
            << QByteArray("Titolo\nLa strada\n") << Rows {{"Titolo"}, {"La strada"}} << Lines {1, 2};
    }
    void csvRows()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        QFETCH(Lines, lines);
        const Table t = readAll(dir_.lay(QStringLiteral("righe.txt"), bytes));
        QCOMPARE(t.fault.kind, Kind::None);
        QCOMPARE(t.rows, rows);
        QCOMPARE(t.lines, lines);
    }

    // A file that gives no table, or stops giving one: the fault, its line,
    // and the rows before it still read.
    void csvFaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("line");
        QTest::addColumn<int>("rowsBefore");
        QTest::newRow("quote never closed")
            << QByteArray("t,n\na,1\n\"open,2\nmore\nand more\n") << Kind::UnclosedQuote << qint64(3) << 2;
        QTest::newRow("quote never closed, after a closed one on its line")
            << QByteArray("t,n\n\"a\nb\",\"c\nd\n") << Kind::UnclosedQuote << qint64(3) << 1;
        QTest::newRow("quote never closed in the header")
            << QByteArray("\"t,n\n1,2\n") << Kind::UnclosedQuote << qint64(1) << 0;
        QTest::newRow("empty") << QByteArray() << Kind::Empty << qint64(0) << 0;
        QTest::newRow("only a byte order mark") << QByteArray("\xEF\xBB\xBF") << Kind::Empty << qint64(0) << 0;
        QTest::newRow("only line breaks") << QByteArray("\r\n\n\r\n") << Kind::Empty << qint64(0) << 0;
        // The length is given because the literal holds zero bytes; without it the array would end
        // before the first of them, after five bytes.
        QTest::newRow("binary") << QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) << Kind::NotATable << qint64(0)
                                << 0;
        // 20000 commas make 20001 fields. The row is refused as too large, while the two rows
        // before it have already been returned.
        QTest::newRow("a row of endless fields") << QByteArray("t,n\n1,2\n") + QByteArray(20000, ',') + "\n"
                                                 << Kind::TooLarge << qint64(3) << 2;
        QTest::newRow("a field no spreadsheet holds")
            << QByteArray("t,n\n1,2\n\n") + QByteArray(2 << 20, 'x') << Kind::TooLarge << qint64(4) << 2;
    }
    void csvFaults()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Kind, kind);
        QFETCH(qint64, line);
        QFETCH(int, rowsBefore);
        const Table t = readAll(dir_.lay(QStringLiteral("guasto.csv"), bytes));
        QCOMPARE(t.fault.kind, kind);
        QCOMPARE(t.fault.line, line);
        QCOMPARE(t.rows.size(), rowsBefore);
        // A fault in the header is told at the opening: there is no table.
        QCOMPARE(t.opened, rowsBefore > 0);
    }

    // What LibreOffice saves: UTF-8 with ',' and Windows-1252 with ';', its
    // quoting of a field with the delimiter or a quote in it.
    void libreOfficeCsv_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("UTF-8, comma") << fixture("film-libreoffice-utf8.csv");
        QTest::newRow("Windows-1252, semicolon") << fixture("film-libreoffice-1252.csv");
    }
    void libreOfficeCsv()
    {
        QFETCH(QString, file);
        QVERIFY(!file.isEmpty());
        const Table t = readAll(file);
        QCOMPARE(t.fault.kind, Kind::None);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // arguments of the macro. A CSV cell is returned as written, so the booleans stay TRUE and
        // FALSE here, where the workbook of the same table gives VERO and FALSO.
        QCOMPARE(t.rows, (Rows {{"Titolo", "Anno", "Prezzo", "Visto"},
                                {"La città incantata", "2001", "9.9", "TRUE"},
                                {"Amélie, \"le fabuleux\"", "", "0.1", "FALSE"},
                                {"La città incantata", "-3", "", "xy"}}));
        QCOMPARE(t.lines, Lines({1, 2, 3, 4}));
    }

    // Every kind of cell, and the cells and rows the XML leaves out.
    void workbookCells_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QByteArray>("sharedStrings");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<Lines>("lines");
        // A cell of type "s" holds an index into the shared strings, and blanks around it do not
        // matter: " 0 " is still the first string. The second string joins its two runs and drops
        // the "x" of the phonetic element.
        QTest::newRow("shared strings, runs joined, phonetic hints left out")
            << QByteArray(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
                          R"(<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2" t="s"><v> 0 </v></c></row>)")
            << QByteArray(
                   R"(<si><t>Titolo</t></si><si><r><t xml:space="preserve">La </t></r>)"
                   R"(<r><rPr><b/></rPr><t>città &amp; il &quot;mare&quot;</t></r><rPh sb="0" eb="1"><t>x</t></rPh></si>)")
            << Rows {{"Titolo", "La città & il \"mare\""}, {"La città & il \"mare\"", "Titolo"}} << Lines {1, 2};
        // A formula's cell gives its stored result, "xy", never the formula. An error cell gives
        // the error's text as the spreadsheet wrote it.
        QTest::newRow("inline strings and formula text")
            << QByteArray(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Amélie</t></is></c>)"
                          R"(<c r="B1" t="inlineStr"><is><r><t>a</t></r><r><t> b</t></r></is></c>)"
                          R"(<c r="C1" t="str"><f>A1&amp;B1</f><v>xy</v></c><c r="D1" t="e"><v>#N/D</v></c></row>)")
            << QByteArray() << Rows {{"Amélie", "a b", "xy", "#N/D"}} << Lines {1};
        // Numbers go through a double and come back as the shortest text that gives the same
        // value: 9.9000000000000004 and 9.9 are one double, so the cell reads "9.9", and 2.0E3
        // reads "2000". A formula with no stored value gives an empty cell.
        QTest::newRow("numbers as their shortest text")
            << QByteArray(
                   R"(<row r="1"><c r="A1"><v>0.1</v></c><c r="B1" t="n"><v>1E+20</v></c><c r="C1"><v>-3</v></c>)"
                   R"(<c r="D1"><v>1999</v></c><c r="E1"><v>9.9000000000000004</v></c>)"
                   R"(<c r="F1"><v>2.0E3</v></c><c r="G1"><f>1/0</f></c></row>)")
            << QByteArray() << Rows {{"0.1", "1e+20", "-3", "1999", "9.9", "2000", ""}} << Lines {1};
        QTest::newRow("booleans as the spreadsheets' words")
            << QByteArray(R"(<row r="1"><c r="A1" t="b"><v>1</v></c><c r="B1" t="b"><v>0</v></c></row>)")
            << QByteArray() << Rows {{"VERO", "FALSO"}} << Lines {1};
        // A cell's reference sets its column and the gaps are filled with empty cells: B1 and D1
        // leave A and C empty. A cell without a reference takes the column after the last, here
        // the fifth. AA is column 26 + 1 = 27, so 26 empty cells come before it.
        QTest::newRow("cells left out are empty")
            << QByteArray(R"(<row r="1"><c r="B1"><v>2</v></c><c r="D1"><v>4</v></c><c><v>5</v></c></row>)"
                          R"(<row r="2"><c r="AA2"><v>27</v></c></row>)")
            << QByteArray() << Rows {{"", "2", "", "4", "5"}, QStringList(26, QString()) << "27"} << Lines {1, 2};
        // Row 4 is in the XML but has no cells, so it is skipped like the rows that are not there.
        // The last row carries no number and takes the one after 7.
        QTest::newRow("rows left out are not returned")
            << QByteArray(
                   R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="3"><c r="A3"><v>3</v></c></row>)"
                   R"(<row r="4" spans="1:1"/><row r="7"><c r="A7"><v>7</v></c></row><row><c><v>8</v></c></row>)")
            << QByteArray() << Rows {{"1"}, {"3"}, {"7"}, {"8"}} << Lines {1, 3, 7, 8};
    }
    void workbookCells()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QByteArray, sharedStrings);
        QFETCH(Rows, rows);
        QFETCH(Lines, lines);
        const QString file = dir_.layZip(QStringLiteral("celle.xlsx"), workbook(sheetXml(sheetData), sharedStrings));
        QVERIFY(!file.isEmpty());
        const Table t = readAll(file);
        QCOMPARE(t.fault.kind, Kind::None);
        QCOMPARE(t.rows, rows);
        QCOMPARE(t.lines, lines);
        QCOMPARE(t.position, t.size);
    }

    // The first sheet is the first that workbook.xml lists, found through the
    // relationships whatever its part is called.
    void firstSheetThroughRelations_data()
    {
        QTest::addColumn<QByteArray>("target");
        // All four targets name the same part, xl/worksheets/sheet2.xml, once they are resolved
        // against xl/ and compared without regard to case.
        QTest::newRow("relative") << QByteArray("worksheets/sheet2.xml");
        QTest::newRow("from the root") << QByteArray("/xl/worksheets/sheet2.xml");
        QTest::newRow("with dot segments") << QByteArray("./worksheets/../worksheets/sheet2.xml");
        QTest::newRow("in other letter case") << QByteArray("Worksheets/Sheet2.XML");
    }
    void firstSheetThroughRelations()
    {
        QFETCH(QByteArray, target);
        // The sheet listed first has the higher sheetId, the later relationship and the part with
        // the higher number. A reader that goes by any of these instead of the order in
        // workbook.xml ends up in sheet1.xml and returns "sbagliato".
        const QList<Member> parts = {
            {QStringLiteral("xl/workbook.xml"), workbookXml(R"(<sheet name="Elenco" sheetId="2" r:id="rId9"/>)"
                                                            R"(<sheet name="Altro" sheetId="1" r:id="rId1"/>)")},
            {QStringLiteral("xl/_rels/workbook.xml.rels"),
             relationships(relationship("rId1", "worksheet", "worksheets/sheet1.xml")
                           + relationship("rId9", "worksheet", target))},
            {QStringLiteral("xl/worksheets/sheet1.xml"),
             sheetXml(R"(<row r="1"><c t="inlineStr"><is><t>sbagliato</t></is></c></row>)")},
            {QStringLiteral("xl/worksheets/sheet2.xml"),
             sheetXml(R"(<row r="1"><c t="inlineStr"><is><t>giusto</t></is></c></row>)")},
        };
        const QString file = dir_.layZip(QStringLiteral("fogli.xlsx"), parts);
        QVERIFY(!file.isEmpty());
        const Table t = readAll(file);
        QCOMPARE(t.fault.kind, Kind::None);
        QCOMPARE(t.rows, Rows({{"giusto"}}));
    }

    // A relationship that points out of the zip is never followed: nothing is
    // read but parts of the zip, and a name that climbs above its root, or
    // is no part name, names no part. The zip holds members under the very
    // names a reader that joins without resolving would look up.
    void hostileTargets_data()
    {
        QTest::addColumn<QByteArray>("target");
        // Resolved from xl/, this gives "x" at the root, which is inside the zip but is not a
        // member of it. The trap is called "xl/../x", so only a name joined without resolving
        // finds it.
        QTest::newRow("one level up") << QByteArray("../x");
        QTest::newRow("above the root") << QByteArray("../../x");
        QTest::newRow("above the root from the root") << QByteArray("/../x");
        QTest::newRow("an absolute path") << QByteArray("/etc/passwd");
        QTest::newRow("backslashes") << QByteArray("..\\x");
        QTest::newRow("empty") << QByteArray();
    }
    void hostileTargets()
    {
        QFETCH(QByteArray, target);
        // The traps hold a sheet in good order, so a reader that takes one shows it by returning
        // "letto" instead of failing for some other reason.
        const QByteArray sheet = sheetXml(R"(<row r="1"><c t="inlineStr"><is><t>letto</t></is></c></row>)");
        QList<Member> parts = {
            {QStringLiteral("xl/workbook.xml"), workbookXml(R"(<sheet name="Film" sheetId="1" r:id="rId1"/>)")},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), relationships(relationship("rId1", "worksheet", target))},
        };
        // The last trap follows the row's own target: "/etc/passwd" gives "xl//etc/passwd" and the
        // empty target gives "xl/". For some rows it repeats one of the first three, so duplicates
        // are taken out before the members are made.
        QStringList traps = {QStringLiteral("xl/../x"), QStringLiteral("xl/../../x"), QStringLiteral("xl/..\\x"),
                             QStringLiteral("xl/") + QString::fromLatin1(target)};
        traps.removeDuplicates();
        for (const QString& name : traps)
            parts << Member {name, sheet};
        const QString file = dir_.layZip(QStringLiteral("trappola.xlsx"), parts);
        QVERIFY(!file.isEmpty());
        const Table t = readAll(file);
        QCOMPARE(t.fault.kind, Kind::NoSheet);
        // The sheet's name is known from workbook.xml even though its part is not found, so the
        // fault can tell the user which sheet it was.
        QCOMPARE(t.fault.sheet, QStringLiteral("Film"));
        QVERIFY(t.rows.isEmpty());
    }

    // A workbook saved by LibreOffice: shared strings, numbers, booleans and a
    // formula's text, a cell left out.
    void libreOfficeWorkbook()
    {
        const QString file = fixture("film-libreoffice.xlsx");
        QVERIFY(!file.isEmpty());
        const Table t = readAll(file);
        QCOMPARE(t.fault.kind, Kind::None);
        QCOMPARE(t.rows, (Rows {{"Titolo", "Anno", "Prezzo", "Visto"},
                                {"La città incantata", "2001", "9.9", "VERO"},
                                {"Amélie, \"le fabuleux\"", "", "0.1", "FALSO"},
                                {"La città incantata", "-3", "", "xy"}}));
        QCOMPARE(t.lines, Lines({1, 2, 3, 4}));
        QCOMPARE(t.position, t.size);
    }

    // A workbook that cannot be read to its end: the fault and where it lies.
    void workbookFaults_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<qint64>("line");
        QTest::addColumn<int>("rowsBefore");
        // The files of this table are laid while its rows are being built, so the folder has to be
        // usable already at this point.
        QVERIFY(dir_.isValid());

        const QByteArray good = testing::fileBytes(fixture("film-libreoffice.xlsx"));
        QVERIFY(!good.isEmpty());
        // A zip keeps its directory at the end, so half the file has none. In the next row only
        // the closing record, at least 22 bytes long, loses its last 10 bytes, and that too has to
        // be refused.
        QTest::newRow("zip cut short") << dir_.lay(QStringLiteral("tagliato.xlsx"), good.left(good.size() / 2))
                                       << Kind::DamagedZip << QString() << QString() << qint64(0) << 0;
        QTest::newRow("zip cut by its last bytes") << dir_.lay(QStringLiteral("coda.xlsx"), good.left(good.size() - 10))
                                                   << Kind::DamagedZip << QString() << QString() << qint64(0) << 0;

        // One good row ahead of each damaged one, so that the tests can see it still returned:
        // rowsBefore is 1 wherever the fault lies in a later row.
        const QByteArray header = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";
        // Builds the workbook and its row in one step. The row's name is also the file's name, so
        // it must be unique and made of characters a file name can have. The faults added this way
        // all expect the sheet "Film".
        const auto add = [&](const char* name, const QByteArray& sheet, const QByteArray& strings, Kind kind,
                             const char* cell, qint64 line, int rowsBefore) {
            QTest::newRow(name) << dir_.layZip(QString::fromLatin1(name) + QStringLiteral(".xlsx"),
                                               workbook(sheet, strings))
                                << kind << QStringLiteral("Film") << QString::fromLatin1(cell) << line << rowsBefore;
        };
        add("XML broken in a cell", sheetXml(header + R"(<row r="2"><c r="B2"><v>2</x></c></row>)"), {}, Kind::XmlError,
            "B2", 2, 1);
        // The second cell has no reference, so its place is worked out from the one before it:
        // after C1 comes D1. The break is in the first row, so no row is returned at all.
        add("XML broken in the header", sheetXml(R"(<row r="1"><c r="C1"><v>2</v></c><c>)"), {}, Kind::XmlError, "D1",
            1, 0);
        // The closing tags of sheetData and worksheet are 24 characters, so chopping 30 also takes
        // the row's own "</row>". The cell was complete, hence no cell in the fault; the
        // unfinished row 2 is not returned.
        add("sheet cut short", sheetXml(header + R"(<row r="2"><c r="A2"><v>2</v></c></row>)").chopped(30), {},
            Kind::XmlError, "", 2, 1);
        // The table has one string, index 0, and the cell asks for 7. The line is the row's own
        // number in the sheet, 5, not its place among the rows read.
        add("a shared string the workbook lacks",
            sheetXml(header + R"(<row r="5"><c r="A5"><v>1</v></c><c r="C5" t="s"><v>7</v></c></row>)"),
            "<si><t>a</t></si>", Kind::XmlError, "C5", 5, 1);
        // XFD is the last column a sheet can have, the 16384th; XFE is one past it.
        add("a column beyond the last", sheetXml(header + R"(<row r="2"><c r="XFE2"><v>1</v></c></row>)"), {},
            Kind::TooLarge, "XFE2", 2, 1);
        add("no row", sheetXml(""), {}, Kind::Empty, "", 0, 0);

        // Each element is closed again, so the XML is well formed and the refusal comes from the
        // depth alone.
        add("elements nested without end",
            sheetXml(header + R"(<row r="2"><c r="A2" t="inlineStr"><is>)" + QByteArray("<r>").repeated(1000)
                     + QByteArray("</r>").repeated(1000) + "</is></c></row>"),
            {}, Kind::TooLarge, "A2", 2, 1);
        // 20 MiB of text in a formula, an element whose content is not returned: text that is
        // skipped is limited too.
        add("a text that never ends",
            sheetXml(header + R"(<row r="2"><c r="A2"><f>)" + QByteArray(20 << 20, 'x') + "</f></c></row>"), {},
            Kind::TooLarge, "A2", 2, 1);
        // The attributes need different names, because a repeated one is an error in XML and would
        // give XmlError instead. The fault names no cell although r="A2" comes first in the tag.
        QByteArray attributes;
        for (int i = 0; i < 40000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"0\"";
        add("a cell of endless attributes",
            sheetXml(header + R"(<row r="2"><c r="A2")" + attributes + "><v>1</v></c></row>"), {}, Kind::TooLarge, "",
            2, 1);
        // One shared string of 900000 characters is stored once and used by twenty cells, A to T,
        // so a small file unfolds into a huge row. Eighteen cells make 16.2 million characters and
        // the nineteenth, S2, 17.1 million: a change to the reader's limit for a row can move the
        // cell expected here.
        QByteArray wide = R"(<row r="2">)";
        for (int c = 0; c < 20; ++c)
            wide += "<c r=\"" + QByteArray(1, char('A' + c)) + "2\" t=\"s\"><v>0</v></c>";
        add("a row longer than any sheet's", sheetXml(header + wide + "</row>"),
            "<si><t>" + QByteArray(900000, 'x') + "</t></si>", Kind::TooLarge, "S2", 2, 1);

        // Put together by hand because the entity declarations belong between the XML declaration
        // and the root element, where sheetXml has no place for them.
        const QByteArray laughs =
            R"(<?xml version="1.0"?>)" + testing::entitiesWithinEntities("worksheet") + "<worksheet xmlns=\"" + mainNs
            + "\"><sheetData>" + header
            + R"(<row r="2"><c r="A2" t="inlineStr"><is><t>&l9;</t></is></c></row></sheetData></worksheet>)";
        add("entities within entities", laughs, {}, Kind::XmlError, "A2", 2, 1);

        // A complete workbook with only its list of sheets emptied: the sheet's part and its
        // relationship are still there, and must not be picked up without being listed.
        QList<Member> noSheet = workbook(sheetXml(header));
        for (Member& m : noSheet) {
            if (m.name == u"xl/workbook.xml")
                m.bytes = workbookXml({});
        }
        QTest::newRow("no sheet listed") << dir_.layZip(QStringLiteral("vuoto.xlsx"), noSheet) << Kind::NoSheet
                                         << QString() << QString() << qint64(0) << 0;
        // The archive itself can be read, so the answer is that it is no table, not that it is
        // damaged.
        QTest::newRow("a zip without a workbook")
            << dir_.layZip(QStringLiteral("altro.xlsx"), {{QStringLiteral("word/document.xml"), "<w/>"}})
            << Kind::NotATable << QString() << QString() << qint64(0) << 0;
        QTest::newRow("text") << dir_.lay(QStringLiteral("testo.xlsx"), "Titolo;Anno\n") << Kind::NotATable << QString()
                              << QString() << qint64(0) << 0;
        QTest::newRow("empty") << dir_.lay(QStringLiteral("nulla.xlsx"), {}) << Kind::Empty << QString() << QString()
                               << qint64(0) << 0;
    }
    void workbookFaults()
    {
        QFETCH(QString, file);
        QFETCH(Kind, kind);
        QFETCH(QString, sheet);
        QFETCH(QString, cell);
        QFETCH(qint64, line);
        QFETCH(int, rowsBefore);
        QVERIFY(!file.isEmpty());
        // The clock starts after the file has been built, so only the reading is measured.
        QElapsedTimer timer;
        timer.start();
        const Table t = readAll(file);
        QCOMPARE(t.fault.kind, kind);
        QCOMPARE(t.fault.sheet, sheet);
        QCOMPARE(t.fault.cell, cell);
        QCOMPARE(t.fault.line, line);
        QCOMPARE(t.rows.size(), rowsBefore);
        // Entities that expand a billionfold are refused long before.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    }

    // A zip whose headers declare a size the sheet does not have: the reader
    // reads what the library gives and never trusts the declaration, so the
    // table is read whole or refused as damaged, never cut short in silence.
    void declaredSizeLies_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<quint32>("declared");
        // 40 bytes end within the XML declaration, before any row, so a reader that stopped there
        // would have nothing to return. 0xFFFFFFF0 is just under 4 GiB, and below 0xFFFFFFFF,
        // which zip keeps as the mark for a size stored elsewhere.
        QTest::newRow("stored, declared smaller") << int(ZIP_CM_STORE) << quint32(40);
        QTest::newRow("stored, declared larger") << int(ZIP_CM_STORE) << quint32(0xFFFFFFF0);
        QTest::newRow("deflated, declared smaller") << int(ZIP_CM_DEFLATE) << quint32(40);
        QTest::newRow("deflated, declared larger") << int(ZIP_CM_DEFLATE) << quint32(0xFFFFFFF0);
    }
    void declaredSizeLies()
    {
        QFETCH(int, method);
        QFETCH(quint32, declared);
        QByteArray rows;
        Rows expected;
        for (int r = 1; r <= 200; ++r) {
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"inlineStr\"><is><t>riga " + QByteArray::number(r)
                    + "</t></is></c></row>";
            expected << QStringList {QStringLiteral("riga %1").arg(r)};
        }
        const QString honest = dir_.filePath(QStringLiteral("onesto.xlsx"));
        QVERIFY(testing::writeZip(honest, workbook(sheetXml(rows)), zip_int32_t(method)));
        // Only the declared size changes; the data, its packed size and its checksum stay as the
        // library wrote them.
        const QByteArray lying = withDeclaredSize(testing::fileBytes(honest), "xl/worksheets/sheet1.xml", declared);
        QVERIFY(!lying.isEmpty());
        const Table t = readAll(dir_.lay(QStringLiteral("bugiardo.xlsx"), lying));
        // Either outcome passes, as it depends on how the zip library takes the wrong size. A
        // refusal must name the sheet's part, and a reading without fault must give all 200 rows.
        if (t.fault.kind == Kind::DamagedZip) {
            QCOMPARE(t.fault.detail, QStringLiteral("xl/worksheets/sheet1.xml"));
        } else {
            QCOMPARE(t.fault.kind, Kind::None);
            QCOMPARE(t.rows, expected);
        }
    }

    // The file's kind: by its extension first, then by what it holds.
    void chooseReader_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("rows");
        QVERIFY(dir_.isValid());
        const QByteArray xlsx = testing::fileBytes(fixture("film-libreoffice.xlsx"));
        const QByteArray csv = "Titolo;Anno\nRoma;1972\n";
        QTest::newRow("CSV in capitals") << dir_.lay(QStringLiteral("FILM.CSV"), csv) << Kind::None << 2;
        QTest::newRow(".txt") << dir_.lay(QStringLiteral("film.txt"), csv) << Kind::None << 2;
        // An extension that says nothing leaves the choice to the content, and a zip with a
        // workbook in it is read.
        QTest::newRow("a workbook under another name") << dir_.lay(QStringLiteral("film.dat"), xlsx) << Kind::None << 4;
        // Here the extension settles the reader, and the zip's bytes are then refused as CSV. The
        // content does not overrule a known extension.
        QTest::newRow("a workbook named .csv") << dir_.lay(QStringLiteral("film2.csv"), xlsx) << Kind::NotATable << 0;
        // The reverse does not hold for text: it is read as CSV only under a name that says so.
        QTest::newRow("text under another name") << dir_.lay(QStringLiteral("film.dat2"), csv) << Kind::NotATable << 0;
        // The export gets a kind of its own, so the user can be told what the file is. The other
        // page further down, also HTML named .xls, is plainly no table, so being HTML is not
        // enough to be taken for the export.
        QTest::newRow("the program's own page")
            << dir_.lay(QStringLiteral("esportato.xls"),
                        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" xmlns=\"http://www.w3.org/TR/REC-html40\">"
                        "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">")
            << Kind::OwnHtmlExport << 0;
        QTest::newRow("an Excel 97 workbook")
            << dir_.lay(QStringLiteral("vecchio.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10))
            << Kind::NotATable << 0;
        QTest::newRow("another page named .xls")
            << dir_.lay(QStringLiteral("pagina.xls"), "<html><body><table><tr><td>1</td></tr></table></body></html>")
            << Kind::NotATable << 0;
        // filePath only makes the name; nothing is laid there. The next row does the same without
        // an extension, where the content would have to decide, and must still report that the
        // file cannot be opened.
        QTest::newRow("no such file") << dir_.filePath(QStringLiteral("assente.csv")) << Kind::CannotOpen << 0;
        QTest::newRow("no such file, no extension")
            << dir_.filePath(QStringLiteral("assente")) << Kind::CannotOpen << 0;
    }
    void chooseReader()
    {
        QFETCH(QString, file);
        QFETCH(Kind, kind);
        QFETCH(int, rows);
        const Table t = readAll(file);
        QCOMPARE(t.fault.kind, kind);
        QCOMPARE(t.rows.size(), rows);
        if (kind == Kind::CannotOpen)
            QVERIFY(!t.fault.detail.isEmpty());
    }
};

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestReaders)
#include "test_readers.moc"
