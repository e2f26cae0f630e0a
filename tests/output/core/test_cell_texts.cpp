// What the .xls page and the CSV file make of a cell's text, byte for byte.
// The writers copy ordinary stretches of a text in blocks and rewrite only
// the bytes that need it, so a fault shows at the edges: a special byte at the
// first or last place of a block, a run of blanks across two blocks, a text
// just shorter or longer than a block. A table of tricky texts is checked
// against the bytes written out by hand, and texts of every length up to a
// few blocks, made of the bytes that matter, against a plain byte-by-byte
// statement of the same rules.
#include "output/core/SpreadsheetWriter.h"
#include "output/core/WorkbookWriters.h"
#include "storage/TextCodec.h"
#include "support/GuardedPage.h"

#include <QBuffer>
#include <QByteArrayList>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A sheet of one column, one row per text.
output::SheetContent oneColumn(const QByteArrayList& texts)
{
    output::SheetContent content;
    content.sheetName = QStringLiteral("Collezione DVD");
    content.headers = {{QStringLiteral("Titolo film"), 350}};
    content.rows = texts.size();
    content.row = [texts](qint64 row, QByteArrayView* cells) { cells[0] = texts.at(row); };
    return content;
}

// The text of every data cell of the .xls page, in order.
QByteArrayList htmlCells(const QByteArrayList& texts)
{
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    if (!output::writeSpreadsheet(file, oneColumn(texts)))
        return {QByteArrayLiteral("<the write failed>")};
    const QByteArray page = file.data();
    const QByteArray opening = QByteArrayLiteral("sdnum=\"1040;0;@\">");
    QByteArrayList cells;
    for (qsizetype at = page.indexOf(opening); at >= 0; at = page.indexOf(opening, at)) {
        at += opening.size();
        const qsizetype close = page.indexOf("</td>", at);
        cells.append(page.mid(at, close - at));
    }
    return cells;
}

// The fields of every record after the header of the CSV file, unquoted.
QByteArrayList csvFields(const QByteArrayList& texts)
{
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    if (!output::writeCsv(file, oneColumn(texts)))
        return {QByteArrayLiteral("<the write failed>")};
    const QByteArray csv = file.data();
    QByteArrayList fields;
    qsizetype at = csv.indexOf("\r\n") + 2;
    while (at < csv.size()) {
        if (csv.at(at) != '"')
            return fields << QByteArrayLiteral("<no opening quote>");
        QByteArray field;
        for (++at; at < csv.size(); ++at) {
            if (csv.at(at) == '"') {
                if (at + 1 < csv.size() && csv.at(at + 1) == '"') {
                    field += '"';
                    ++at;
                    continue;
                }
                break;
            }
            field += csv.at(at);
        }
        if (csv.mid(at, 3) != "\"\r\n")
            return fields << QByteArrayLiteral("<bad end of record>");
        fields.append(field);
        at += 3;
    }
    return fields;
}

QByteArray trimmed(const QByteArray& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text.at(begin)) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text.at(end - 1)) <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// The rules of the .xls page, one byte at a time.
QByteArray expectedHtml(const QByteArray& text)
{
    const QByteArray t = trimmed(text);
    QByteArray out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char c = t.at(i);
        if (static_cast<unsigned char>(c) <= 32) {
            out += ' ';
            while (i + 1 < t.size() && static_cast<unsigned char>(t.at(i + 1)) <= 32) {
                out += "&nbsp;";
                ++i;
            }
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    return out;
}

// The rules of the CSV file: the trimmed text in UTF-8 (the quotes are undone
// by the reader above).
QByteArray expectedCsv(const QByteArray& text) { return storage::fromCodePage(trimmed(text)).toUtf8(); }

} // namespace

class TestCellTexts : public QObject {
    Q_OBJECT

private slots:
    // A workbook written into a folder whose name holds letters of no single
    // code page: the workbook library gets the names whole.
    void aWorkbookIsWrittenWhereverItsFolderIsNamed()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Копии ★ €"));
        QVERIFY(QDir().mkpath(folder));
        // The export writes into a temporary file it has just made.
        const QString path = folder + QStringLiteral("/Коллекция.xlsx");
        QFile made(path);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.close();
        if (!output::writeWorkbook(path, folder, oneColumn({"Il sorpasso"}), {}))
            QFAIL("the workbook was not written");
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.read(4) == QByteArrayLiteral("PK\x03\x04"));
    }

    void trickyTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QByteArray>("csv");
        // Sixteen bytes make a block: the texts put what matters at its edges.
        QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("only blanks") << QByteArray(" \t \r\n ") << QByteArray() << QByteArray();
        QTest::newRow("plain, one block and one byte")
            << QByteArray("Ombre rosse 1939") + "!" << QByteArray("Ombre rosse 1939!")
            << QByteArray("Ombre rosse 1939!");
        QTest::newRow("markup at both edges of a block") << QByteArray("&bcdefghijklmno<qrstuvwxyzabcde>")
                                                         << QByteArray("&amp;bcdefghijklmno&lt;qrstuvwxyzabcde&gt;")
                                                         << QByteArray("&bcdefghijklmno<qrstuvwxyzabcde>");
        QTest::newRow("run of blanks across a block's end")
            << QByteArray("Tom & Jerry     e  Spike\tx")
            << QByteArray("Tom &amp; Jerry &nbsp;&nbsp;&nbsp;&nbsp;e &nbsp;Spike x")
            << QByteArray("Tom & Jerry     e  Spike\tx");
        QTest::newRow("space ending a block before a blank")
            << QByteArray("abcdefghijklmno \tfine") << QByteArray("abcdefghijklmno &nbsp;fine")
            << QByteArray("abcdefghijklmno \tfine");
        QTest::newRow("line break, lone control") << QByteArray("riga uno\r\nriga due\x01"
                                                                "fine")
                                                  << QByteArray("riga uno &nbsp;riga due fine")
                                                  << QByteArray("riga uno\r\nriga due\x01"
                                                                "fine");
        QTest::newRow("quotes and Windows-1252 letters") << QByteArray("\"Citt\xe0\" \x93"
                                                                       "aperta\x94 \x80 5 caf\xe9"
                                                                       "\"\"")
                                                         << QByteArray("\"Citt\xe0\" \x93"
                                                                       "aperta\x94 \x80 5 caf\xe9"
                                                                       "\"\"")
                                                         << QByteArray("\"Citt\xc3\xa0\" \xe2\x80\x9c"
                                                                       "aperta\xe2\x80\x9d \xe2\x82\xac 5 caf\xc3\xa9"
                                                                       "\"\"");
        QTest::newRow("formula, number and date stay text")
            << QByteArray("=1+1 00123 1/2 50% 1e5 12/03/2001") << QByteArray("=1+1 00123 1/2 50% 1e5 12/03/2001")
            << QByteArray("=1+1 00123 1/2 50% 1e5 12/03/2001");
        QTest::newRow("entity already written")
            << QByteArray("<b>x</b> Tom &amp; Jerry") << QByteArray("&lt;b&gt;x&lt;/b&gt; Tom &amp;amp; Jerry")
            << QByteArray("<b>x</b> Tom &amp; Jerry");
        QTest::newRow("long text") << QByteArray("ab  ").repeated(63) + "z"
                                   << QByteArray("ab &nbsp;").repeated(63) + "z"
                                   << QByteArray("ab  ").repeated(63) + "z";
    }

    void trickyTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, html);
        QFETCH(QByteArray, csv);
        // In the middle of a sheet, between texts that are plain, and alone.
        QCOMPARE(htmlCells({QByteArray("prima"), text, QByteArray("dopo")}),
                 (QByteArrayList {QByteArray("prima"), html, QByteArray("dopo")}));
        QCOMPARE(htmlCells({text}), QByteArrayList {html});
        QCOMPARE(csvFields({QByteArray("prima"), text, QByteArray("dopo")}),
                 (QByteArrayList {QByteArray("prima"), csv, QByteArray("dopo")}));
    }

    // Plain texts of every length up to three blocks, each with one byte the
    // writers treat apart at every place (or none), written from the end of
    // readable memory: the tail of each is read from the text alone, whether
    // it is plain to the end or stops early.
    void textsEndingAtUnreadableMemory()
    {
        static const char special[] = {'&', '<', '>', '"', '\xe0', '\x93', '\t', ' '};
        QByteArrayList texts;
        for (int length = 0; length <= 48; ++length) {
            for (int at = -1; at < length; ++at) {
                QByteArray text(length, 'a');
                if (length > 2)
                    text[length / 2] = ' '; // a lone space between words is copied with the rest
                if (at >= 0)
                    text[at] = special[size_t(at + length) % sizeof special];
                texts.append(text);
            }
        }
        testsupport::GuardedPage page;
        QVERIFY(page.ready());
        output::SheetContent content = oneColumn(texts);
        content.row = [&](qint64 row, QByteArrayView* cells) { cells[0] = page.atEnd(texts.at(row)); };

        QBuffer html;
        html.open(QIODevice::WriteOnly);
        QVERIFY(output::writeSpreadsheet(html, content));
        QBuffer csv;
        csv.open(QIODevice::WriteOnly);
        QVERIFY(output::writeCsv(csv, content));
        // The same files as from the texts where they lie.
        QBuffer htmlThere;
        htmlThere.open(QIODevice::WriteOnly);
        QVERIFY(output::writeSpreadsheet(htmlThere, oneColumn(texts)));
        QBuffer csvThere;
        csvThere.open(QIODevice::WriteOnly);
        QVERIFY(output::writeCsv(csvThere, oneColumn(texts)));
        QCOMPARE(html.data(), htmlThere.data());
        QCOMPARE(csv.data(), csvThere.data());

        const QByteArrayList htmlOut = htmlCells(texts);
        const QByteArrayList csvOut = csvFields(texts);
        QCOMPARE(htmlOut.size(), texts.size());
        QCOMPARE(csvOut.size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QCOMPARE(htmlOut.at(i), expectedHtml(texts.at(i)));
            QCOMPARE(csvOut.at(i), expectedCsv(texts.at(i)));
        }
    }

    // Texts of every length up to four blocks, of the bytes the writers treat
    // apart, each against the byte-by-byte rules.
    void everyLengthFollowsTheRules()
    {
        static const char alphabet[] = {'a', 'Z', ' ', ' ',    ' ',    '\t',   '\n',   '&',    '<',
                                        '>', '"', ';', '\x7f', '\x80', '\x93', '\xe0', '\xff', '\x01'};
        QRandomGenerator random(20240315);
        QByteArrayList texts;
        for (int length = 0; length <= 64; ++length) {
            for (int k = 0; k < 40; ++k) {
                QByteArray text(length, Qt::Uninitialized);
                for (char& c : text)
                    c = alphabet[random.bounded(int(sizeof alphabet))];
                texts.append(text);
            }
        }
        const QByteArrayList html = htmlCells(texts);
        const QByteArrayList csv = csvFields(texts);
        QCOMPARE(html.size(), texts.size());
        QCOMPARE(csv.size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (html.at(i) != expectedHtml(texts.at(i)) || csv.at(i) != expectedCsv(texts.at(i)))
                QFAIL(qPrintable(QStringLiteral("text %1 (%2): .xls \"%3\", csv \"%4\"")
                                     .arg(i)
                                     .arg(QString::fromLatin1(texts.at(i).toHex(' ')),
                                          QString::fromLatin1(html.at(i).toHex(' ')),
                                          QString::fromLatin1(csv.at(i).toHex(' ')))));
        }
    }
};

QTEST_GUILESS_MAIN(TestCellTexts)
#include "test_cell_texts.moc"
