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

// A card of the small layout below: its title's stored bytes and its director.
struct TitledCard {
    QByteArray title;
    QByteArray director;
};

// Few and short fields, so that an archive of a few runs of lines is small.
const RecordLayout& smallCardLayout()
{
    static const RecordLayout layout {{"txtTitolo", 60}, {"txtRegista", 12}};
    return layout;
}

QByteArray encodeSmallCard(const TitledCard& c)
{
    const RecordLayout& layout = smallCardLayout();
    QByteArray bytes(layout.recordSize(), '\0');
    const auto put = [&](int field, const QByteArray& text) {
        const int at = layout.offset(field);
        bytes[at] = char(text.size());
        bytes.replace(at + 1, text.size(), text);
    };
    put(0, c.title);
    put(1, c.director);
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(QList<TitledCard>)

class TestSearchMatch : public QObject {
    Q_OBJECT

private slots:
    // Lines built from the stored bytes equal lines built from the decoded card,
    // whatever the bytes hold: damaged length bytes, control codes, high bytes.
    void linesFromBytesEqualLinesFromCards()
    {
        const RecordLayout& layout = personCardLayout();
        const LinePieces pieces = {
            LinePiece::field("txtNome", 30), LinePiece::literal("  Città: "), LinePiece::field("txtCittadinanza", 20),
            LinePiece::literal("|"),         LinePiece::field("txtEmail"),    LinePiece::field("nessuno", 3),
            LinePiece::field("txtNome", 0),  LinePiece::field("nessuno"),     LinePiece::field("txtNome", 400)};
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
            const QByteArray line = builder.bytesOf(bytes.constData());
            QCOMPARE(fromCodePage(line), buildLine(pieces, card));
            // Kept packed and built again, the line is the same.
            QByteArray packed(builder.maxPackedLength() + 1, '#');
            const qsizetype packedLength = builder.packTo(packed.data(), bytes.constData());
            QVERIFY(packedLength <= builder.maxPackedLength());
            QCOMPARE(packed.at(builder.maxPackedLength()), '#');
            QByteArray rebuilt(builder.maxLength(), '#');
            rebuilt.resize(builder.lineOf(rebuilt.data(), packed.constData()));
            QCOMPARE(rebuilt, line);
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

    // The result list of a search equals the same list worked out on the
    // decoded cards: each matching card's line, sorted with ASCII letters
    // folded and everything else by its character, equal lines in file order,
    // each beside its own card. Long archives are sorted in runs on another
    // thread and merged, so the sizes cross the runs' boundaries.
    void searchedListsSortAsDecodedLists_data()
    {
        QTest::addColumn<QList<TitledCard>>("cards");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("titleOnly"); // the line is the title as stored, trimmed

        const auto titles = [](std::initializer_list<const char*> list) {
            QList<TitledCard> out;
            for (const char* t : list)
                out.append({QByteArray(t), "Regia"});
            return out;
        };
        QTest::newRow("equal lines keep file order")
            << titles({"Roma", "roma", "Amarcord", "ROMA", "Roma", "amarcord", "rOMA"}) << QString() << false;
        QTest::newRow("letters folded, signs by their code")
            << titles({"b", "B", "a", "A", "_", "[", "`", "{", "Z", "z", "@", "^", "~", "a_", "a["}) << QString()
            << false;
        QList<TitledCard> high;
        for (int b = 0x9f; b >= 0x7f; --b)
            high.append({QByteArray("x") + char(b), "Regia"});
        for (const char* t : {"x", "xa", "xz", "x\xe9", "x\xc9", "x\xff", "x~"})
            high.append({QByteArray(t), "Regia"});
        QTest::newRow("bytes 0x80-0x9F by their character") << high << QString() << false;
        QTest::newRow("empty and short lines")
            << titles({"", "ab", "", "a", "ab\x01", "a\x01b", "\x01", "", "a b", "ab"}) << QString() << true;
        const QByteArray common = "Il tempo di un viaggio nella notte, e";
        QList<TitledCard> past;
        for (const char* tail : {"b", "B", "a", "", " a", "A", "\xe0", "_"})
            for (const char* director : {"Zeta", "alfa", "Alfa", ""})
                past.append({common + tail, director});
        QTest::newRow("lines that differ only past the key") << past << QString() << false;
        QTest::newRow("same past the key, titles only") << past << QString() << true;
        QTest::newRow("a key leaves cards out")
            << titles({"Roma", "Amarcord", "roma 2", "Otto", "Le notti di Roma"}) << QString("ROMA") << false;

        // Many cards, few lines: equal keys, and keys equal where the lines
        // are not, in every run.
        const QList<TitledCard> variants = {
            {"Stesso titolo per tutti quanti i film", "Rossi"},   {"stesso TITOLO per tutti quanti i film", "Rossi"},
            {"Stesso titolo per tutti quanti i film", "bianchi"}, {"Stesso titolo per tutti quanti i film!", ""},
            {"Stesso titolo per tutti quanti i fil", "Rossi"},    {"Altro", "Rossi"},
            {"Stesso titolo per tutti quanti i film", "Rossi"}};
        for (int n : {65535, 65536, 65537, 140000}) {
            QList<TitledCard> many;
            for (int k = 0; k < n; ++k)
                many.append(variants.at((k * 5 + k / 3) % int(variants.size())));
            QTest::addRow("many equal keys, %d cards", n) << many << QString() << false;
        }
        // Many cards, nearly every line its own: a merge of five runs.
        const QByteArrayList words = {"il", "La", "notte", "\xe8", "ALBA", "a", "_", "vento"};
        std::mt19937 random(11);
        QList<TitledCard> distinct;
        for (int k = 0; k < 300000; ++k) {
            QByteArray t;
            for (int w = 0, n = 1 + int(random() % 6); w < n; ++w)
                t += words.at(int(random() % unsigned(words.size()))) + ' ';
            distinct.append({t + QByteArray::number(int(random() % 1000)), "R"});
        }
        QTest::newRow("many runs of distinct lines") << distinct << QString() << false;
        QTest::newRow("many runs, a key") << distinct << QString("NOTTE il") << false;
    }

    void searchedListsSortAsDecodedLists()
    {
        QFETCH(QList<TitledCard>, cards);
        QFETCH(QString, key);
        QFETCH(bool, titleOnly);
        const RecordLayout& layout = smallCardLayout();
        const LinePieces pieces = titleOnly ? LinePieces {LinePiece::field("txtTitolo")}
                                            : LinePieces {LinePiece::field("txtTitolo", 40), LinePiece::literal(" | "),
                                                          LinePiece::field("txtRegista", 8)};
        QTemporaryDir dir;
        const QString path = dir.filePath("prova.dvd");
        QByteArray file;
        file.reserve(cards.size() * layout.recordSize());
        for (const TitledCard& c : cards)
            file += encodeSmallCard(c);
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(file), file.size());
        }
        const SearchMatcher matcher(layout, {{"txtTitolo", key}});
        std::vector<std::pair<QString, qint64>> expected;
        for (qsizetype k = 0; k < cards.size(); ++k) {
            const QByteArray record = file.mid(k * layout.recordSize(), layout.recordSize());
            if (matcher.matches(record.constData()))
                expected.emplace_back(buildLine(pieces, Record::decode(layout, record)), k + 1);
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return compareAsciiCaseless(a.first, b.first) < 0; });
        const std::optional<LineList> found = searchArchive(path, layout, matcher, pieces);
        QVERIFY(found);
        QCOMPARE(found->size(), qsizetype(expected.size()));
        for (qsizetype i = 0; i < found->size(); ++i) {
            if (found->at(i) != expected[size_t(i)].first || found->positionAt(i) != expected[size_t(i)].second)
                QFAIL(qPrintable(QStringLiteral("line %1: \"%2\" of card %3, expected \"%4\" of card %5")
                                     .arg(i)
                                     .arg(found->at(i))
                                     .arg(found->positionAt(i))
                                     .arg(expected[size_t(i)].first)
                                     .arg(expected[size_t(i)].second)));
        }
        // Sorting the same lines given whole gives the same order.
        CodePageLines whole;
        for (const auto& [line, position] : expected)
            whole.add(toCodePage(line), position);
        QCOMPARE(LineList(whole).texts(), found->texts());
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
