// The search rule and the result lines on stored bytes, checked against the
// same rule worked out on decoded texts.
#include "storage/CardLayouts.h"
#include "storage/ListLines.h"
#include "storage/RecordLayout.h"
#include "storage/SearchMatch.h"
#include "storage/TextCodec.h"

#include "storage/RecordFile.h"

#include "support/Unprivileged.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using namespace storage;

namespace {

// The lines as a sorted list, each line's position its place in `lines` (from 1).
LineList sortedWithPositions(const QStringList& lines)
{
    CodePageLines bytes;
    for (qsizetype i = 0; i < lines.size(); ++i)
        bytes.add(toCodePage(lines.at(i)), i + 1);
    return LineList(bytes);
}

// The order of a list window, worked out on the decoded lines.
QStringList listOrder(QStringList lines)
{
    sortLines(lines);
    return lines;
}

} // namespace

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
        const QByteArray alphabet("  \t\x01"
                                  "aAzZ\xe8\xc8\x80\x81\xff?-");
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
        QStringList lines = {"beta", "Beta", "alfa", "€uro", "Èlite", "èlite", "zeta", "Zeta 2",
                             "a b",  "a",    "_x",   "[x",   "àbaco", "Alfa",  "é",    "~"};
        CodePageLines bytes;
        for (const QString& line : lines)
            bytes.add(toCodePage(line));
        QStringList expected = lines;
        sortLines(expected);
        QCOMPARE(sortedLines(bytes), expected);
        QCOMPARE(expected.mid(0, 6), (QStringList {"[x", "_x", "a", "a b", "alfa", "Alfa"}));
    }

    // A list long enough to be sorted in two halves and merged is in the same
    // order as one sorted whole: halves full of lines equal to each other,
    // lines of the other half and lines that differ only past the first 32
    // bytes; equal lines keep the order they came in across the halves.
    void longListsSortAsShortOnes()
    {
        const QStringList words = {"Il", "il", "LA", "notte", "Notte", "à", "città", "_", "a", "b ", ""};
        QRandomGenerator random(7);
        QStringList lines;
        for (int i = 0; i < 50000; ++i) {
            QString line = QString("Un titolo che va oltre i primi 32 byte ").left(int(random.bounded(45)));
            for (int w = int(random.bounded(4)); w > 0; --w)
                line += words.at(int(random.bounded(int(words.size())))) + QLatin1Char(' ');
            lines.append(line);
        }
        const LineList sorted = sortedWithPositions(lines);
        QCOMPARE(sorted.texts(), listOrder(lines));
        for (qsizetype i = 1; i < sorted.size(); ++i) {
            if (sorted.at(i) == sorted.at(i - 1) && sorted.positionAt(i) < sorted.positionAt(i - 1))
                QFAIL(qPrintable(QStringLiteral("equal lines out of their order at %1").arg(i)));
        }
    }

    // Lines that share a long beginning are told apart by what follows it, the
    // same way as short ones; equal lines keep the order they came in.
    void longSharedBeginningsKeepTheListOrder()
    {
        const QString common = QString("Il tempo di un viaggio nella notte ").repeated(2);
        QStringList lines;
        for (const char* tail : {"b", "B", "a", "", "à", "A 2", "a", "Z", "_", "é", "a 1"})
            for (int cut : {15, 16, 31, 32, 33, 40})
                lines.append(common.left(cut) + QString::fromUtf8(tail));
        const LineList sorted = sortedWithPositions(lines);
        QCOMPARE(sorted.texts(), listOrder(lines));
        int equalPairs = 0;
        for (qsizetype i = 1; i < sorted.size(); ++i) {
            QCOMPARE(sorted.at(i), lines.at(sorted.positionAt(i) - 1)); // each line beside its own position
            if (sorted.at(i) == sorted.at(i - 1)) {
                QVERIFY(sorted.positionAt(i) > sorted.positionAt(i - 1));
                ++equalPairs;
            }
        }
        QCOMPARE(equalPairs, 6); // the fixture holds one pair of equal lines per cut
    }

    // Each line keeps the position of its card: sorted search results and
    // filmography lists in file order alike, identical lines included.
    void linesKeepTheirCardsPositions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("prova.dvd");
        const RecordLayout& layout = dvdCardLayout();
        const LinePieces pieces = {LinePiece::field("txtTitolo", 10), LinePiece::literal("  Regista: "),
                                   LinePiece::field("txtRegista", 8)};
        const QList<QStringList> cards = {
            {"Gemello", "A"}, {"", "Solo"}, {"alfa", "B"}, {"Gemello", "A"}, {"Zeta", "C"}};
        {
            RecordFile file(path, layout.recordSize());
            QVERIFY(file.open());
            for (const QStringList& c : cards) {
                Record card(layout);
                card.setValue("txtTitolo", c[0]);
                card.setValue("txtRegista", c[1]);
                QVERIFY(file.append(card.encode()) > 0);
            }
        }
        const auto positions = [](const LineList& lines) {
            QList<qint64> out;
            for (qsizetype i = 0; i < lines.size(); ++i)
                out.append(lines.positionAt(i));
            return out;
        };
        const std::optional<LineList> found = searchArchive(path, layout, SearchMatcher(layout, {}), pieces);
        QVERIFY(found);
        // Sorted, identical lines in file order, each beside its own card.
        QCOMPARE(positions(*found), (QList<qint64> {2, 3, 1, 4, 5}));
        QCOMPARE(found->at(2), found->at(3));
        const std::optional<LineList> listed = listArchive(path, layout, pieces, "txtTitolo");
        QVERIFY(listed);
        // File order, the card without a title left out.
        QCOMPARE(positions(*listed), (QList<qint64> {1, 3, 4, 5}));
        QCOMPARE(listed->at(1), buildLine(pieces, [&] {
                     Record card(layout);
                     card.setValue("txtTitolo", "alfa");
                     card.setValue("txtRegista", "B");
                     return card;
                 }()));
        // A missing archive is an empty list, and is not created.
        const QString missing = dir.filePath("assente.dvd");
        QCOMPARE(listArchive(missing, layout, pieces)->size(), 0);
        QCOMPARE(searchArchive(missing, layout, SearchMatcher(layout, {}), pieces)->size(), 0);
        QVERIFY(!QFile::exists(missing));
    }

    // Searching only reads: an archive its user may read but not write is
    // searched all the same. Root writes any file, so this runs unprivileged.
    void readOnlyArchiveIsSearched()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("sola_lettura.dvd");
        const RecordLayout& layout = dvdCardLayout();
        {
            RecordFile file(path, layout.recordSize());
            QVERIFY(file.open());
            Record card(layout);
            card.setValue("txtTitolo", "Roma città aperta");
            QVERIFY(file.append(card.encode()) > 0);
        }
        testsupport::openToEveryone(dir.path());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        const LinePieces pieces = {LinePiece::field("txtTitolo", 20)};
        RUN_UNPRIVILEGED([&]() -> QString {
            const std::optional<LineList> found =
                searchArchive(path, layout, SearchMatcher(layout, {{"txtTitolo", "roma"}}), pieces);
            if (!found)
                return QStringLiteral("the read-only archive could not be searched");
            if (found->size() != 1 || found->positionAt(0) != 1)
                return QStringLiteral("found %1 lines").arg(found->size());
            return {};
        });
    }

    // A damaged length byte reaches no further than its own field: a key that
    // only the next field holds is not found in the damaged one.
    void damagedLengthStaysInItsField()
    {
        const RecordLayout& layout = dvdCardLayout();
        const int title = layout.indexOf("txtTitolo");
        QCOMPARE(layout.indexOf("txtRegista"), title + 1); // the field right after it
        Record card(layout);
        card.setValue("txtTitolo", "Otto e mezzo");
        card.setValue("txtRegista", "Federico Fellini");
        QByteArray bytes = card.encode();
        bytes[layout.offset(title)] = char(255);
        const SearchMatcher inTitle(layout, {{"txtTitolo", "fellini"}});
        QCOMPARE(inTitle.found(bytes.constData()), 0);
        QVERIFY(!inTitle.matches(bytes.constData()));
        const SearchMatcher inDirector(layout, {{"txtRegista", "fellini"}});
        QVERIFY(inDirector.matches(bytes.constData()));
    }

    // The list of an archive's titled records, read from the kept bytes, equals
    // the same list worked out on each decoded record: titles that are only
    // blanks and control codes, damaged length bytes, a short last record.
    void listedRecordsAgreeWithDecodedRecords_data()
    {
        const RecordLayout& layout = filmographyLayout();
        const int S = layout.recordSize();
        const int title = layout.offset(layout.indexOf("txtTitolo"));
        const auto entry = [&](const QString& name, const QString& director = "Fellini") {
            Record record(layout);
            record.setValue("txtAnno", "1963");
            record.setValue("txtTitolo", name);
            record.setValue("txtRegista", director);
            return record.encode();
        };
        // A title whose stored bytes are exactly `raw`, the length byte saying `length`.
        const auto storedTitle = [&](const QByteArray& raw, int length) {
            QByteArray bytes = entry("");
            bytes[title] = char(length);
            bytes.replace(title + 1, raw.size(), raw);
            return bytes;
        };
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("required");
        QTest::newRow("every title filled") << entry("Otto e mezzo") + entry("Amarcord") + entry("Roma") << "txtTitolo";
        QTest::newRow("first and last untitled")
            << entry("") + entry("Amarcord") + entry("   ") + entry("Roma") + entry("") << "txtTitolo";
        QTest::newRow("blanks and control codes only")
            << storedTitle(" \t\x01 ", 4) + entry("Amarcord") + storedTitle("\x1f x", 2) + storedTitle("\x1f x", 3)
            << "txtTitolo";
        QTest::newRow("length byte past the capacity")
            << storedTitle(QByteArray(50, ' '), 255) + storedTitle(QByteArray(49, ' ') + 'Z', 200) + entry("Roma")
            << "txtTitolo";
        QTest::newRow("length byte hides the text") << storedTitle("Amarcord", 0) + entry("Roma") << "txtTitolo";
        QTest::newRow("short last record") << entry("Roma") + entry("Amarcord").left(S - 1) << "txtTitolo";
        QTest::newRow("only a short record") << entry("Roma").left(S / 2) << "txtTitolo";
        QTest::newRow("empty file") << QByteArray() << "txtTitolo";
        QTest::newRow("no field required") << entry("") + entry("Roma") + entry("").left(S - 3) << "";
    }

    void listedRecordsAgreeWithDecodedRecords()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, required);
        const RecordLayout& layout = filmographyLayout();
        const int S = layout.recordSize();
        const LinePieces pieces = {LinePiece::field("txtAnno", 6), LinePiece::field("txtTitolo", 20),
                                   LinePiece::literal(" | "), LinePiece::field("txtRegista")};
        QTemporaryDir dir;
        const QString path = dir.filePath("filmografia.dat");
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(file), file.size());
        }
        QStringList expectedLines;
        QList<qint64> expectedPositions;
        for (qsizetype k = 0; (k + 1) * S <= file.size(); ++k) {
            const Record record = Record::decode(layout, file.mid(k * S, S));
            if (!required.isEmpty() && trimmed(record.value(required)).isEmpty())
                continue;
            expectedLines.append(buildLine(pieces, record));
            expectedPositions.append(k + 1);
        }
        std::optional<LineList> listed = listArchive(path, layout, pieces, required);
        QVERIFY(listed);
        QCOMPARE(listed->texts(), expectedLines);
        QList<qint64> positions;
        for (qsizetype i = 0; i < listed->size(); ++i)
            positions.append(listed->positionAt(i));
        QCOMPARE(positions, expectedPositions);
        // A list handed on leaves an empty one behind.
        LineList moved = std::move(*listed);
        QCOMPARE(moved.size(), expectedLines.size());
        QCOMPARE(listed->size(), 0);
    }

    void matcherOnStoredBytes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("found");
        QTest::newRow("folded") << "  Mario ROSSI  "
                                << "rossi" << 1;
        QTest::newRow("stored blanks are trimmed") << "  Mario ROSSI  "
                                                   << "rossi " << 0;
        QTest::newRow("blanks alone are no key") << "a   b"
                                                 << "  " << 0;
        QTest::newRow("accent keeps its case") << "ÈRA"
                                               << "èra" << 0;
        QTest::newRow("empty key") << "x"
                                   << "" << 0;
        QTest::newRow("outside the code page") << "?"
                                               << "Ж" << 0;
        QTest::newRow("code page high byte") << "10 €"
                                             << "€" << 1;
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

QTEST_GUILESS_MAIN(TestSearchMatch)
#include "test_search_match.moc"
