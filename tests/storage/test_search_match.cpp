// The search rule and the result lines on stored bytes, checked against the
// same rule worked out on decoded texts.
#include "storage/CardLayouts.h"
#include "storage/ListLines.h"
#include "storage/RecordLayout.h"
#include "storage/SearchMatch.h"
#include "storage/TextCodec.h"

#include "storage/RecordFile.h"

#include <QTemporaryDir>
#include <QTest>

#include <random>

using namespace storage;

class TestSearchMatch : public QObject {
    Q_OBJECT

private slots:
    // Lines built from the stored bytes equal lines built from the decoded card,
    // whatever the bytes hold: damaged length bytes, control codes, high bytes.
    void linesFromBytesEqualLinesFromCards()
    {
        const RecordLayout& layout = personCardLayout();
        const LinePieces pieces = {LinePiece::field("txtNome", 30), LinePiece::literal("  Città: "),
                                   LinePiece::field("txtCittadinanza", 20), LinePiece::literal("|"),
                                   LinePiece::field("txtEmail")};
        const LineBuilder builder(pieces, layout);
        std::mt19937 random(7);
        const QByteArray alphabet("  \t\x01" "aAzZ\xe8\xc8\x80\x81\xff?-");
        for (int round = 0; round < 400; ++round) {
            QByteArray bytes(layout.recordSize(), '\0');
            for (int f = 0; f < layout.fieldCount(); ++f) {
                const int at = layout.offset(f);
                bytes[at] = char(random() % 256); // may exceed the capacity
                for (int i = 1; i <= layout.capacity(f); ++i)
                    bytes[at + i] = alphabet.at(int(random() % unsigned(alphabet.size())));
            }
            const Record card = Record::decode(layout, bytes);
            QCOMPARE(fromCodePage(builder.bytesOf(bytes.constData())), buildLine(pieces, card));
        }
    }

    void sortedLinesKeepTheListOrder()
    {
        QStringList lines = {"beta", "Beta", "alfa", "€uro", "Èlite", "èlite", "zeta", "Zeta 2", "a b", "a",
                             "_x", "[x", "àbaco", "Alfa", "é", "~"};
        CodePageLines bytes;
        for (const QString& line : lines)
            bytes.add(toCodePage(line));
        QStringList expected = lines;
        sortLines(expected);
        QCOMPARE(sortedLines(bytes), expected);
        QCOMPARE(expected.mid(0, 6), (QStringList {"[x", "_x", "a", "a b", "alfa", "Alfa"}));
    }

    // The chosen line finds every card whose line equals it, and no other: cards
    // whose first piece is blank, a prefix of another, or the same as another.
    void chosenLineFindsEveryEqualCard()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("prova.dvd");
        const RecordLayout& layout = dvdCardLayout();
        const LinePieces pieces = {LinePiece::field("txtTitolo", 10), LinePiece::literal("  Regista: "),
                                   LinePiece::field("txtRegista", 8), LinePiece::literal(" "),
                                   LinePiece::field("txtAnno")};
        const QList<QStringList> cards = {{"", "Solo", ""},          {"Gemello", "A", "1960"},
                                          {"Gemello 2", "A", "1960"}, {"gemello", "A", "1960"},
                                          {"Gemello", "A", "1960"},   {"", "", ""},
                                          {"Titolo lunghissimo", "B", "1"}, {"Titolo lun", "B", "1"}};
        QList<QString> lines;
        {
            RecordFile file(path, layout.recordSize());
            QVERIFY(file.open());
            for (const QStringList& c : cards) {
                Record card(layout);
                card.setValue("txtTitolo", c[0]);
                card.setValue("txtRegista", c[1]);
                card.setValue("txtAnno", c[2]);
                QVERIFY(file.append(card.encode()) > 0);
                lines.append(buildLine(pieces, card));
            }
        }
        for (int i = 0; i < lines.size(); ++i) {
            QList<qint64> expected;
            for (int j = 0; j < lines.size(); ++j)
                if (trimmed(lines[j]) == trimmed(lines[i]))
                    expected.append(j + 1);
            QList<qint64> visited;
            QVERIFY(forEachCardWithLine(path, layout, pieces, lines[i],
                                        [&](qint64 position, const Record&) { visited.append(position); }));
            QCOMPARE(visited, expected);
        }
    }

    void matcherOnStoredBytes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("found");
        QTest::newRow("folded") << "  Mario ROSSI  " << "rossi" << 1;
        QTest::newRow("stored blanks are trimmed") << "  Mario ROSSI  " << "rossi " << 0;
        QTest::newRow("inner run of blanks") << "a   b" << "  " << 1;
        QTest::newRow("accent keeps its case") << "ÈRA" << "èra" << 0;
        QTest::newRow("empty key") << "x" << "" << 0;
        QTest::newRow("outside the code page") << "?" << "Ж" << 0;
        QTest::newRow("code page high byte") << "10 €" << "€" << 1;
    }

    void matcherOnStoredBytes()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(int, found);
        const RecordLayout& layout = dvdCardLayout();
        Record card(layout);
        card.setValue("txtRegista", field);
        QByteArray bytes = card.encode();
        // encode() trims; put the blanks back around the stored text.
        const int at = layout.offset(layout.indexOf("txtRegista"));
        const QByteArray raw = toCodePage(field);
        bytes[at] = char(raw.size());
        bytes.replace(at + 1, raw.size(), raw);
        const SearchMatcher matcher(layout, {{"txtRegista", key}});
        QCOMPARE(matcher.found(bytes.constData()), found);
        QCOMPARE(matcher.filled(), isBlank(key) ? 0 : 1);
    }
};

QTEST_MAIN(TestSearchMatch)
#include "test_search_match.moc"
