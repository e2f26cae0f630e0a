/*
 * Checks the text scrambler through its two calls, Encode and Decode, which need no setup between
 * tests. One test pins exact cipher text for one set of build constants and is skipped for others;
 * the rest expect no fixed cipher text. Together they fix the format: two upper-case hex digits
 * per character, a key that starts as the seed and moves on with the cipher bytes, and an
 * exception when a pair is not hex.
 */
#include "BuildConfig.h"
#include "shell/Crypt.h"

#include <QRegularExpression>
#include <QtTest>

class TestCrypt : public QObject {
    Q_OBJECT
private slots:
    void knownAnswerForTheShippedConstants()
    {
        if (buildconfig::cryptSeed != 19573 || buildconfig::cryptMultiplier != 40503
            || buildconfig::cryptAddend != 32587)
            QSKIP("built with other scrambler constants");
        // Worked out by hand from the algorithm: the first byte is 'L' XOR the
        // seed's high byte, and each cipher byte feeds the next key.
        QCOMPARE(scrambler::Encode(QStringLiteral("LUMIVO")), QStringLiteral("00771994F451"));
        // Seed 19573 is 0x4C75, so its high byte is 0x4C; 'A' is 0x41, and 0x41 XOR 0x4C gives the
        // leading 0D.
        QCOMPARE(scrambler::Encode(QStringLiteral("AB")), QStringLiteral("0D69"));
        QCOMPARE(scrambler::Encode(QStringLiteral("ÀÉ")), QStringLiteral("8C61"));
        QCOMPARE(scrambler::Decode(QStringLiteral("00771994F451")), QStringLiteral("LUMIVO"));
    }

    void theFirstByteIsXoredWithTheSeedsHighByte()
    {
        // With seed 19573 this is 0x5A XOR 0x4C = 0x16, expected as "16". arg() pads to two digits
        // but writes lower-case letters, hence toUpper().
        const int expected = 'Z' ^ (buildconfig::cryptSeed >> 8);
        QCOMPARE(scrambler::Encode(QStringLiteral("Z")),
                 QStringLiteral("%1").arg(expected, 2, 16, QLatin1Char('0')).toUpper());
    }

    void everyCodeFrom0To255RoundTrips()
    {
        QString all;
        // Code 0 is included, so a NUL inside the text must not end it early.
        for (int code = 0; code < 256; ++code)
            all += QChar(char16_t(code));
        const QString hex = scrambler::Encode(all);
        QCOMPARE(hex.size(), 512);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]*$")).match(hex).hasMatch());
        QCOMPARE(scrambler::Decode(hex), all);
        // and each code alone, where the key is the seed
        for (int code = 0; code < 256; ++code) {
            const QString one {QChar(char16_t(code))};
            QCOMPARE(scrambler::Decode(scrambler::Encode(one)), one);
        }
    }

    void sameTextSameHexTwoDigitsPerCharacter()
    {
        for (const QString& text :
             {QString(), QStringLiteral("A"), QStringLiteral("LUMIVO 2024"), QStringLiteral("  ")}) {
            QCOMPARE(scrambler::Encode(text), scrambler::Encode(text));
            QCOMPARE(scrambler::Encode(text).size(), 2 * text.size());
        }
        QCOMPARE(scrambler::Decode(QString()), QString());
    }

    void aCharacterEntersAsItsLowByte()
    {
        // U+0141 has the low byte 0x41, which is 'A'. U+20AC keeps just 0xAC, so text above U+00FF
        // does not survive a round trip.
        QCOMPARE(scrambler::Encode(QStringLiteral("X\u0141Y")), scrambler::Encode(QStringLiteral("XAY")));
        QCOMPARE(scrambler::Decode(scrambler::Encode(QStringLiteral("\u20AC"))), QStringLiteral("\u00AC"));
    }

    void aChangeAtOneCharacterLeavesEarlierPairsAlone()
    {
        const QString base = QStringLiteral("PASSWORD1");
        const QString baseHex = scrambler::Encode(base);
        for (int i = 0; i < base.size(); ++i) {
            QString changed = base;
            changed[i] = QChar(base[i].unicode() ^ 0x01);
            const QString hex = scrambler::Encode(changed);
            QCOMPARE(hex.left(2 * i), baseHex.left(2 * i));
            QVERIFY2(hex.mid(2 * i, 2) != baseHex.mid(2 * i, 2), qPrintable(QString::number(i)));
            // After the last character both tails are empty and therefore equal, so this check
            // stops one short.
            if (i + 1 < base.size())
                QVERIFY(hex.mid(2 * i + 2) != baseHex.mid(2 * i + 2)); // the key carries the change on
        }
    }

    void decodeReadsWhatOthersMayHaveWritten()
    {
        const QString hex = scrambler::Encode(QStringLiteral("SEGRETO"));
        QCOMPARE(scrambler::Decode(hex.toLower()), QStringLiteral("SEGRETO"));
        QCOMPARE(scrambler::Decode(hex + QLatin1Char('F')), QStringLiteral("SEGRETO")); // odd last digit ignored
        QCOMPARE(scrambler::Decode(hex + QLatin1Char('Z')), QStringLiteral("SEGRETO"));
        QCOMPARE(scrambler::Decode(QStringLiteral("7")), QString());
    }

    void aPairThatIsNotHexFailsTheWholeCall_data()
    {
        // QString::toInt would accept " 1" and "-1", so a decoder built on it alone would miss
        // those rows. "0x41" splits into the pairs "0x" and "41", and the first one fails.
        QTest::addColumn<QString>("hex");
        QTest::newRow("letter beyond F") << QStringLiteral("0G");
        QTest::newRow("blank") << QStringLiteral(" 1");
        QTest::newRow("sign") << QStringLiteral("-1");
        QTest::newRow("prefix") << QStringLiteral("0x41");
        // Encode gives four digits here, so "Z9" forms a full third pair and is not the odd last
        // digit that Decode ignores.
        QTest::newRow("bad pair after good ones") << (scrambler::Encode(QStringLiteral("AB")) + QStringLiteral("Z9"));
        QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF12");
    }
    void aPairThatIsNotHexFailsTheWholeCall()
    {
        QFETCH(QString, hex);
        QVERIFY_THROWS_EXCEPTION(scrambler::CryptError, scrambler::Decode(hex));
    }
};

QTEST_MAIN(TestCrypt)
#include "test_crypt.moc"
