/*
 * Checks the small INI-style file that keeps the scrambled program password, calling passwordfile
 * on real files in a temporary program folder. The reading tests put chosen bytes on disc, then
 * ask read for the raw value or storedPassword for the decoded one; the writing tests call write
 * and compare the resulting bytes exactly. The folder object is shared, so init has to empty it
 * before each test and data row. An optional without a value means failure, while one that holds
 * empty text means an empty password.
 */
#include "shell/Crypt.h"
#include "shell/PasswordFile.h"
#include "storage/ProgramFolder.h"
#include "support/FileSizeLimit.h"
#include "support/TemporaryProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A file that cannot be opened gives a marker instead of empty bytes, so it cannot pass for an
// empty file in a comparison.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class TestPasswordFile : public QObject {
    Q_OBJECT
    testing::TemporaryProgramFolder dir_;

private slots:
    void init() { dir_.clear(); }

    void thePathIsInTheProgramFolder()
    {
        QCOMPARE(passwordfile::path(), dir_.path() + QStringLiteral("/unins000.dll"));
    }

    void readsTheValue_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("value");
        QTest::newRow("as written") << QByteArray("[Accesso]\r\nValore=0D69\r\n") << QStringLiteral("0D69");
        QTest::newRow("any letter case, blanks, bare line feeds")
            << QByteArray("[ACCESSO]\nvalore = 0d69 \n") << QStringLiteral("0d69");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Accesso]\r\nValore=0D\r\n")
                                         << QStringLiteral("0D");
        // The same key stands in a section before and in one after; only the one between [Accesso]
        // and the next header counts, so FF and EE are passed over.
        QTest::newRow("among other sections")
            << QByteArray("[Altro]\r\nValore=FF\r\n\r\n[Accesso]\r\nChiave=1\r\nValore=0D\r\n[Dopo]\r\nValore=EE\r\n")
            << QStringLiteral("0D");
        QTest::newRow("no last line end") << QByteArray("[Accesso]\r\nValore=0D") << QStringLiteral("0D");
        QTest::newRow("section missing") << QByteArray("[Altro]\r\nValore=0D\r\n") << QString();
        QTest::newRow("key missing") << QByteArray("[Accesso]\r\nValori=0D\r\n") << QString();
        QTest::newRow("key in a later section") << QByteArray("[Accesso]\r\n[Altro]\r\nValore=0D\r\n") << QString();
        QTest::newRow("empty file") << QByteArray() << QString();
        // The length is given because the first byte is zero: without it the byte array would end
        // there and the row would repeat the empty file.
        QTest::newRow("binary rubbish") << QByteArray("\x00\xFF[\x01=\x02\n", 7) << QString();
    }
    void readsTheValue()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, value);
        put(passwordfile::path(), file);
        // Each row expects an optional that holds a value. QString compares null and empty as
        // equal, so the rows without a key only require empty text.
        QCOMPARE(passwordfile::read(), std::optional<QString>(value));
    }

    void aMissingFileReadsAsTheEmptyPassword()
    {
        QCOMPARE(passwordfile::read(), std::optional<QString>(QString()));
        QCOMPARE(passwordfile::storedPassword(), std::optional<QString>(QString()));
    }

    // Absence means an empty password, but something present that does not open must give no
    // value, or a read error would pass for no password.
    void aFileThatCannotBeReadIsAFailure()
    {
        QVERIFY(QDir().mkdir(passwordfile::path())); // there, but not a file to read
        QVERIFY(!passwordfile::read().has_value());
        QVERIFY(!passwordfile::storedPassword().has_value());
    }

    void theStoredPasswordIsDecodedAndTrimmed()
    {
        // The tab and blanks are inside the encoded text, where trimming the line cannot reach
        // them, so they go only if trimming comes after decoding.
        put(passwordfile::path(),
            "[Accesso]\r\nValore=" + scrambler::Encode(QStringLiteral(" \tSEGRETO  ")).toLatin1() + "\r\n");
        QCOMPARE(passwordfile::storedPassword(), std::optional<QString>(QStringLiteral("SEGRETO")));
        put(passwordfile::path(), "[Accesso]\r\nValore=0D6Q\r\n");
        QVERIFY(!passwordfile::storedPassword().has_value());
    }

    void aNewFileHoldsJustTheSectionAndTheKey()
    {
        QVERIFY(passwordfile::write(QStringLiteral("0D69")));
        QCOMPARE(contents(passwordfile::path()), QByteArray("[Accesso]\r\nValore=0D69\r\n"));
        QVERIFY(passwordfile::write(QStringLiteral("00771994F451")));
        QCOMPARE(contents(passwordfile::path()), QByteArray("[Accesso]\r\nValore=00771994F451\r\n"));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("unins000.dll")});
    }

    void writingKeepsTheRestOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("value replaced in place")
            << QByteArray("; note\r\n[Accesso]\r\nAltro=1\r\nValore=FF\r\nUltimo=2\r\n")
            << QByteArray("; note\r\n[Accesso]\r\nAltro=1\r\nValore=0D\r\nUltimo=2\r\n");
        // The header keeps its spelling while the key line is written afresh as Valore, and bare
        // line feeds come out as carriage return and line feed.
        QTest::newRow("other letter case, line feeds only")
            << QByteArray("[accesso]\nVALORE=FF\n") << QByteArray("[accesso]\r\nValore=0D\r\n");
        // The new key goes after the last filled line of its section, before the blank line, and
        // the Valore of [Dopo] stays EE.
        QTest::newRow("key added at the end of its section")
            << QByteArray("[Accesso]\r\nAltro=1\r\n\r\n[Dopo]\r\nValore=EE\r\n")
            << QByteArray("[Accesso]\r\nAltro=1\r\nValore=0D\r\n\r\n[Dopo]\r\nValore=EE\r\n");
        // The last line has no end; one is added first, or the new header would run on after EE.
        QTest::newRow("section added at the end")
            << QByteArray("[Altro]\r\nValore=EE") << QByteArray("[Altro]\r\nValore=EE\r\n[Accesso]\r\nValore=0D\r\n");
        QTest::newRow("only the first key of the section") << QByteArray("[Accesso]\r\nValore=FF\r\nValore=EE\r\n")
                                                           << QByteArray("[Accesso]\r\nValore=0D\r\nValore=EE\r\n");
        // Reading and rewriting must see the same first line: with a second
        // mark left in place the section was missed, a new one appended, and
        // the old value read back first.
        QTest::newRow("two byte-order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[Accesso]\r\nValore=FF\r\n")
                                              << QByteArray("[Accesso]\r\nValore=0D\r\n");
    }
    void writingKeepsTheRestOfTheFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        put(passwordfile::path(), before);
        QVERIFY(passwordfile::write(QStringLiteral("0D")));
        QCOMPARE(contents(passwordfile::path()), after);
        QCOMPARE(passwordfile::read(), std::optional<QString>(QStringLiteral("0D")));
    }

    void aFailedWriteLeavesTheOldFileAsItWas()
    {
        const QByteArray old("[Accesso]\r\nValore=0D69\r\n");
        put(passwordfile::path(), old);
        SKIP_UNLESS_FILE_SIZE_LIMIT();
        {
            FileSizeLimit noRoom;
            QVERIFY(!passwordfile::write(QStringLiteral("00771994F451")));
        }
        QCOMPARE(contents(passwordfile::path()), old);
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("unins000.dll")});
    }

    void aProgramFolderThatIsNoFolderCannotBeWritten()
    {
        const QString plainFile = dir_.path() + QStringLiteral("/file");
        put(plainFile, "x");
        storage::setProgramFolder(plainFile);
        QVERIFY(!passwordfile::write(QStringLiteral("0D")));
        QCOMPARE(contents(plainFile), QByteArray("x"));
    }

    void theNormalFormFoldsOnlyAsciiAndTrims()
    {
        // Only the letters a to z are raised: the c of città becomes C while à and é stay small.
        // The blanks between words are kept.
        QCOMPARE(passwordfile::normalised(QStringLiteral(" \tcittà zé 1\r\n")), QStringLiteral("CITTà Zé 1"));
        // ÿ is U+00FF, the last character that fits in one byte; U+0100 is the next one and is
        // already refused, as is the euro sign at U+20AC.
        QVERIFY(passwordfile::fitsScrambler(QStringLiteral("àÿ~")));
        QVERIFY(!passwordfile::fitsScrambler(QStringLiteral("a\u20AC")));
        QVERIFY(!passwordfile::fitsScrambler(QStringLiteral("\u0100")));
    }
};

QTEST_MAIN(TestPasswordFile)
#include "test_passwordfile.moc"
