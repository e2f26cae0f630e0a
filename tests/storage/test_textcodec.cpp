// The one text codec: code page both ways, '?' for missing characters, cutting,
// trimming and ASCII-only letter case.
#include "storage/TextCodec.h"

#include <QStringEncoder>
#include <QtTest>

using namespace storage;

// Checks the text codec's functions by direct calls with literal texts, as tables of rows or as
// single cases. Bytes from toCodePage are compared exactly with ones written as hex escapes;
// fitted text is also sent through toCodePage and fromCodePage, and where the toolkit has its own
// encoder, that serves as a second reference. The slots share no state, so each can run alone and
// in whatever order.
class TestTextCodec : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this first, then runs the slot of the same name without `_data` once per row.
    // QFETCH finds a column by its name and type, so both must match what is added here.
    void encodesIntoWindows1252_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Roma 1945") << QByteArray("Roma 1945");
        QTest::newRow("accents") << QStringLiteral("Città è perché") << QByteArray("Citt\xe0 \xe8 perch\xe9");
        QTest::newRow("euro is in the code page") << QStringLiteral("10 €") << QByteArray("10 \x80");
        // The byte literal is split after \x93 because a hex escape takes in every hex digit that
        // follows, and the letter a is one.
        QTest::newRow("curly quotes and dash") << QStringLiteral("“a”–ÿŸ")
                                               << QByteArray("\x93"
                                                             "a\x94\x96\xff\x9f");
        QTest::newRow("cjk") << QStringLiteral("日本") << QByteArray("??");
        QTest::newRow("cyrillic") << QStringLiteral("Жук") << QByteArray("???");
        QTest::newRow("outside the basic plane is one character") << QString::fromUtf8("a\xF0\x9F\x98\x80"
                                                                                       "b")
                                                                  << QByteArray("a?b");
        // A 0x1A that is really in the text passes through; '?' stands in only for what the code
        // page lacks.
        QTest::newRow("control codes kept") << QStringLiteral("\tx\x1a") << QByteArray("\tx\x1a");
    }
    void encodesIntoWindows1252()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toCodePage(text), bytes);
    }

    void fitsTextToTheCodePage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fitted");
        QTest::newRow("code page text untouched") << QStringLiteral("Città € “x” œ") << QStringLiteral("Città € “x” œ");
        QTest::newRow("accent removed") << QStringLiteral("Kieślowski") << QStringLiteral("Kieslowski");
        // ǖ carries a diaeresis and a macron. Only the macron goes, because ü is in the code page;
        // likewise ř becomes r while á stays.
        QTest::newRow("one accent of two") << QStringLiteral("ǖ Dvořák") << QStringLiteral("ü Dvorák");
        // Unicode gives Ł no decomposition into L and a mark, so the whole letter is dropped,
        // while ź falls back to z.
        QTest::newRow("letter with no base") << QStringLiteral("Łódź") << QStringLiteral("ódz");
        QTest::newRow("other scripts left out") << QStringLiteral("a日本Жb") << QStringLiteral("ab");
        QTest::newRow("outside the basic plane") << QString::fromUtf8("a\xF0\x9F\x98\x80"
                                                                      "b")
                                                 << QStringLiteral("ab");
        // The ligature ﬁ has only a compatibility decomposition, which is not applied, so it
        // vanishes instead of becoming "fi". ² is in the code page itself and stays, not turned
        // into 2.
        QTest::newRow("compatibility forms are not letters") << QStringLiteral("ﬁ ²") << QStringLiteral(" ²");
        // No code page character combines s with an acute accent, so the loose mark is dropped; in
        // the next row a and its grave accent join into à.
        QTest::newRow("decomposed input") << QStringLiteral("s\u0301") << QStringLiteral("s");
        QTest::newRow("decomposed letter the code page has")
            << QStringLiteral("Citta\u0300") << QStringLiteral("Città");
        // The pair \r\n counts as one break and gives one blank, the same as \n or \r alone.
        QTest::newRow("pasted line breaks") << QStringLiteral("a\r\nb\nc\rd") << QStringLiteral("a b c d");
        QTest::newRow("other control characters") << QStringLiteral("a\tb\x7f"
                                                                    "c\u2028d\u2029e")
                                                  << QStringLiteral("a b c d e");
        QTest::newRow("two breaks stay two blanks") << QStringLiteral("a\n\nb") << QStringLiteral("a  b");
    }
    void fitsTextToTheCodePage()
    {
        QFETCH(QString, typed);
        QFETCH(QString, fitted);
        QCOMPARE(fitCodePage(typed), fitted);
        // What is fitted survives the code page unchanged: no '?' is ever stored.
        QCOMPARE(fromCodePage(toCodePage(fitted)), fitted);
    }

    void missingCharacterIsNeverTheControlSubstitute()
    {
        // The system encoder's own substitute is 0x1A, which trimming would remove.
        const QByteArray out = toCodePage(QStringLiteral("Жx日"));
        QVERIFY(!out.contains('\x1a'));
        QCOMPARE(out, QByteArray("?x?"));
    }

    void agreesWithTheSystemEncoderWhereTheCodePageHasTheCharacter()
    {
        // A toolkit built without the code page converters has nothing to compare with.
        if (!QStringEncoder("windows-1252").isValid())
            QSKIP("the toolkit has no Windows-1252 encoder");
        // Counts the characters really compared, so that a loop that skipped them all cannot pass.
        int mapped = 0;
        // Stops before the surrogates, which are not characters on their own, and starts after
        // zero.
        for (char16_t c = 1; c < 0xD800; ++c) {
            const QString s(QChar {c});
            QStringEncoder encoder("windows-1252"); // its error state does not reset
            const QByteArray expected = encoder(s);
            // The substitute byte may come without an error being set, so it is tested too. U+001A
            // itself is skipped by the same test.
            if (encoder.hasError() || expected == "\x1a")
                continue;
            ++mapped;
            QCOMPARE(toCodePage(s), expected);
        }
        QVERIFY(mapped >= 250);
    }

    void decodesEveryByteAndRoundTrips()
    {
        // Holds the bytes 1 to 255 in order, so byte b lies at index b - 1: index 0x7F is byte
        // 0x80, the euro sign.
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all.append(char(b));
        const QString text = fromCodePage(all);
        QCOMPARE(text.size(), all.size());
        QCOMPARE(text.at(0x80 - 1), QChar(0x20AC));
        QCOMPARE(text.at(0xE0 - 1), QChar(0xE0));
        // Bytes to which Windows-1252 assigns no character, such as 0x81, are among these: they
        // too must decode to something that encodes back to the same byte.
        QCOMPARE(toCodePage(text), all);
    }

    void cutsToCapacityInBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("shorter") << QStringLiteral("abc") << 5 << QByteArray("abc");
        QTest::newRow("exact") << QStringLiteral("abcde") << 5 << QByteArray("abcde");
        QTest::newRow("longer") << QStringLiteral("abcdefgh") << 5 << QByteArray("abcde");
        // The capacity is counted in code page bytes: four è fit in 4, where UTF-8 would hold only
        // two.
        QTest::newRow("accented counts one byte") << QStringLiteral("èèèèèè") << 4 << QByteArray("\xe8\xe8\xe8\xe8");
        // Zero is a real capacity and leaves nothing; -1, in the next row, means no limit.
        QTest::newRow("zero") << QStringLiteral("abc") << 0 << QByteArray();
        QTest::newRow("no cut") << QString(300, QLatin1Char('x')) << -1 << QByteArray(300, 'x');
    }
    void cutsToCapacityInBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, maxBytes);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toCodePage(text, maxBytes), bytes);
    }

    void trimsCodesUpTo32Only()
    {
        QCOMPARE(trimmed(QStringLiteral("  Mario Rossi  ")), QStringLiteral("Mario Rossi"));
        // Trimming at the end stops at 0x7F, which is above 32, so the 0x1F before it is kept as
        // well.
        QCOMPARE(trimmed(QStringLiteral("\t\r\n\x01 a  b \x1f\x7f")), QStringLiteral("a  b \x1f\x7f"));
        // The no-break space is code 160 and stays at both ends; QString::trimmed would take it
        // away.
        QCOMPARE(trimmed(QString::fromUtf8("\xC2\xA0x\xC2\xA0")), QString::fromUtf8("\xC2\xA0x\xC2\xA0"));
        QCOMPARE(trimmed(QStringLiteral(" \x20\t")), QString());
        QVERIFY(isBlank(QStringLiteral(" \t\r\n")));
        QVERIFY(isBlank(QString()));
        QVERIFY(!isBlank(QStringLiteral("  .")));
    }

    void foldsOnlyAsciiLetters()
    {
        QCOMPARE(upperAscii(QStringLiteral("àbcÈz1")), QStringLiteral("àBCÈZ1"));
        // '[' comes right after 'Z' in ASCII, so this row also checks the upper end of the range
        // that is folded.
        QCOMPARE(lowerAscii(QStringLiteral("ÀBCèZ[")), QStringLiteral("Àbcèz["));
        QCOMPARE(compareAsciiCaseless(QStringLiteral("ROSSI"), QStringLiteral("rossi")), 0);
        QVERIFY(compareAsciiCaseless(QStringLiteral("èa"), QStringLiteral("Èa")) != 0);
        QVERIFY(compareAsciiCaseless(QStringLiteral("abc"), QStringLiteral("ABD")) < 0);
        QVERIFY(compareAsciiCaseless(QStringLiteral("b"), QStringLiteral("A")) > 0);
        // When one text is the beginning of the other, the shorter sorts first.
        QVERIFY(compareAsciiCaseless(QStringLiteral("ab"), QStringLiteral("AB c")) < 0);
        QVERIFY(containsAsciiCaseless(QStringLiteral("La Dolce Vita"), QStringLiteral("dolce v")));
        QVERIFY(!containsAsciiCaseless(QStringLiteral("ÉPOCA"), QStringLiteral("época")));
        // An empty search text is found in the text, so searching for nothing excludes nothing.
        QVERIFY(containsAsciiCaseless(QStringLiteral("x"), QString()));
    }
};

QTEST_GUILESS_MAIN(TestTextCodec)
#include "test_textcodec.moc"
