// The code page byte by byte: the 32 bytes where Windows-1252 differs from
// Latin-1, both ways, as archives written before have always read, and the
// '?' a character outside it becomes. The table is the program's own, so these
// hold on a system whose toolkit has no converter for the code page.
#include "storage/TextCodec.h"

#include <QtTest>

using namespace storage;

class TestCodePage : public QObject {
    Q_OBJECT
private slots:
    void eachByteIsOneCharacterBothWays_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("character");
        // 0x80-0x9F; the five bytes the code page leaves undefined read as the
        // control code of the same number.
        const char16_t high[32] = {
            0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
        };
        for (int i = 0; i < 32; ++i)
            QTest::addRow("0x%X", 0x80 + i) << 0x80 + i << int(high[i]);
        for (int b : {0x00, 0x09, 0x1A, 0x41, 0x7F, 0xA0, 0xA4, 0xE0, 0xE9, 0xFF})
            QTest::addRow("Latin-1 0x%02X", b) << b << b;
    }
    void eachByteIsOneCharacterBothWays()
    {
        QFETCH(int, byte);
        QFETCH(int, character);
        const QByteArray bytes(1, char(byte));
        const QString text {QChar(char16_t(character))};
        QCOMPARE(fromCodePage(bytes), text);
        QCOMPARE(toCodePage(text), bytes);
        QVERIFY(inCodePage(char32_t(character)));
    }

    void aCharacterOutsideTheCodePageIsOneQuestionMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a control code with no byte of its own") << QString(QChar(0x0080));
        QTest::newRow("the last such control code") << QString(QChar(0x009F));
        QTest::newRow("just past Latin-1") << QString(QChar(0x0100));
        QTest::newRow("just past the euro sign") << QString(QChar(0x20AD));
        QTest::newRow("the replacement character") << QString(QChar(0xFFFD));
        QTest::newRow("outside the basic plane") << QString::fromUtf8("\xF0\x9F\x8E\xAC");
        QTest::newRow("a lone surrogate") << QString(QChar(0xD800));
    }
    void aCharacterOutsideTheCodePageIsOneQuestionMark()
    {
        QFETCH(QString, text);
        QCOMPARE(toCodePage(QStringLiteral("a") + text + QStringLiteral("b")), QByteArray("a?b"));
        QVERIFY(!inCodePage(text.toUcs4().value(0)));
    }
};

QTEST_GUILESS_MAIN(TestCodePage)
#include "test_code_page.moc"
