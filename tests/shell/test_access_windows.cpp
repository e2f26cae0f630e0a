/*
 * Checks the password windows of a Qt program end to end: the tests put text into the real boxes,
 * press the real keys and buttons, and then look at visibility, focus, scripted messages and the
 * bytes of the password file. Before every test the program folder is emptied, so a test writes
 * whatever stored password it needs. A fixture then wires the access window, the change window and
 * a plain widget acting as the hub to one another. Control passes from the access window to the
 * hub on a good login, or to the change window and back. What connects the two windows is the
 * file, so several tests change the password through one and log in through the other.
 */
#include "shell/CambiaPassword.h"
#include "shell/Crypt.h"
#include "shell/Password.h"
#include "shell/PasswordFile.h"
#include "storage/ProgramFolder.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedSeams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The tests compare these texts whole, so a change of wording in the windows has to be repeated
// here. Reading and changing have separate error texts, which lets a test tell which procedure
// reported the failure.
const QString wrongPassword = QStringLiteral("Attenzione: password errata.");
const QString readingError =
    QStringLiteral("Attenzione: si è verificato un errore durante la procedura di lettura della password. "
                   "Si consiglia di reinstallare il software.");
const QString wrongOld = QStringLiteral("Attenzione: vecchia password errata.");
const QString notConfirmed = QStringLiteral("Attenzione: la nuova password non è stata confermata correttamente. "
                                            "E' necessario reinserire entrambi i valori.");
const QString changeError =
    QStringLiteral("Attenzione: si è verificato un errore durante la procedura di modifica della password. "
                   "Si consiglia di reinstallare il software.");
const QString changed = QStringLiteral("Modifica della password completata con successo.");

// Gives an empty array both for a missing file and for an empty one, so comparisons before and
// after an action are only telling when a password was stored first.
QByteArray fileBytes()
{
    QFile file(passwordfile::path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
// Writes the value exactly as given, without the scrambler, so that tests can also store damaged
// values. The file is opened without text mode, which keeps the line ends as CR LF on every
// platform. A failing QVERIFY leaves only this helper: the calling test is marked as failed but
// carries on.
void storeHex(const QByteArray& hex)
{
    QFile file(passwordfile::path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Accesso]\r\nValore=" + hex + "\r\n");
}
// Normalises before encoding, because the windows compare entries in normal form: "segreto" is
// stored as the encoding of "SEGRETO".
void store(const QString& password) { storeHex(scrambler::Encode(passwordfile::normalised(password)).toLatin1()); }
} // namespace

// The access window, the change window and a stand-in for the hub.
struct AccessFixture {
    // The windows hold pointers to one another, so all of them live in the same fixture. Members
    // are destroyed in reverse order, which makes the access window the last to go.
    TfrmPassword access;
    TfrmCambiaPassword change;
    QWidget hub;
    testing::ScriptedMessages messages;

    // The wiring comes before show(), so the window is complete once it can be used. Activating it
    // matters because a Qt widget only reports hasFocus() while its window is the active one.
    AccessFixture()
    {
        access.setHub(&hub);
        access.setChangeWindow(&change);
        change.setHandOver(&access);
        access.show();
        QApplication::setActiveWindow(&access);
    }
    // Looks a child up by object name and type, and gives null if there is none. The window has to
    // be passed because both windows use names such as "cmdOK" and "cmdEsci".
    template <typename T = QLineEdit> T* in(QWidget& window, const char* name)
    {
        return window.findChild<T*>(QLatin1String(name));
    }
    QLineEdit* entry() { return in(access, "txtPassword"); }
    QPushButton* ok() { return in<QPushButton>(access, "cmdOK"); }

    // Types text into the access window and presses Enter.
    void login(const QString& text)
    {
        // setText replaces what the box held, so login can be called repeatedly, even after an
        // attempt that left the entry in place.
        entry()->setText(text);
        QTest::keyClick(entry(), Qt::Key_Return);
    }
    // Goes through the real button, so the access window's own handler performs the switch. The
    // change window is then activated to let the focus checks work.
    void openChange()
    {
        in<QPushButton>(access, "btnCambiaPassword")->click();
        QApplication::setActiveWindow(&change);
    }
};

// QtTest runs the private slots as tests; a slot ending in _data supplies the rows for the slot of
// the same name without that ending. The temporary folder is shared by all of them, and init keeps
// them independent.
class TestAccessWindows : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // Runs before each test and again before each data row. Removing and recreating the folder
    // drops any password file left by the previous run, so a test that stores nothing really
    // starts without one.
    void init()
    {
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        storage::setProgramFolder(dir_.path());
    }

    void theAccessWindowOpensReadyForTheEntry()
    {
        AccessFixture f;
        QCOMPARE(f.access.windowTitle(), QStringLiteral(" Lumivo - Autenticazione"));
        QVERIFY(!f.ok()->isEnabled());
        // focusWidget() names the child that would receive the focus even if the window is not
        // active, so this check does not depend on the window system.
        QCOMPARE(f.access.focusWidget(), f.entry());
        QCOMPARE(f.entry()->echoMode(), QLineEdit::Password);
        QVERIFY(f.entry()->font().bold());
        QCOMPARE(f.entry()->font().pointSize(), 14);
        QVERIFY(!(f.access.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(f.access.minimumSize(), f.access.maximumSize());
        for (const char* name : {"imgLogo", "lblRigo05", "effPassword", "cmdEsci"})
            QVERIFY2(f.access.findChild<QWidget*>(QLatin1String(name)), name);
        QCOMPARE(f.in<QLabel>(f.access, "lblRigo05")->text(), QStringLiteral("Immetti la password e premi OK."));
        QCOMPARE(f.in<QPushButton>(f.access, "btnCambiaPassword")->text(), QStringLiteral("Cambia password"));
    }

    void theYellowFrameShowsWhileTheBoxHasTheFocus()
    {
        AccessFixture f;
        QWidget* frame = f.access.findChild<QWidget*>(QStringLiteral("effPassword"));
        // Activation and focus may arrive through the event loop, so this check retries for a
        // while instead of looking once.
        QTRY_VERIFY(f.entry()->hasFocus());
        QVERIFY(frame->isVisible());
        f.entry()->clearFocus();
        QVERIFY(!frame->isVisible());
    }

    void login_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("admitted");
        // stored: "città 1" in its normal form "CITTà 1"
        QTest::newRow("as stored") << QStringLiteral("CITTà 1") << true;
        // Outer blanks are trimmed and ASCII letters raised: "  cItTà 1" plus a tab becomes "cItTà
        // 1" and then "CITTà 1", which equals the stored form. The accented letter is left alone,
        // which is why "À" in the next row does not match.
        QTest::newRow("ASCII case and outer blanks") << QStringLiteral("  cItTà 1\t") << true;
        QTest::newRow("accented letter in the other case") << QStringLiteral("CITTÀ 1") << false;
        QTest::newRow("inner blanks count") << QStringLiteral("CITTà  1") << false;
        QTest::newRow("no inner blank") << QStringLiteral("CITTà1") << false;
        QTest::newRow("a prefix") << QStringLiteral("CITT") << false;
    }
    // Each row starts from the same stored password and a new fixture. The box is emptied on both
    // outcomes; a refusal also disables OK and puts the focus back for another try.
    void login()
    {
        QFETCH(QString, entry);
        QFETCH(bool, admitted);
        store(QStringLiteral("città 1"));
        AccessFixture f;
        f.login(entry);
        if (admitted) {
            QCOMPARE(f.messages.count(), 0);
            QVERIFY(f.hub.isVisible());
            QVERIFY(!f.access.isVisible());
            QVERIFY(f.entry()->text().isEmpty());
        } else {
            QCOMPARE(f.messages.count(), 1);
            QCOMPARE(f.messages.lastText(), wrongPassword);
            QCOMPARE(f.messages.lastKind(), ui::MessageKind::Plain);
            QVERIFY(!f.hub.isVisible());
            QVERIFY(f.access.isVisible());
            QVERIFY(f.entry()->text().isEmpty());
            QVERIFY(!f.ok()->isEnabled());
            QCOMPARE(f.access.focusWidget(), f.entry());
        }
    }

    void theOKButtonChecksLikeEnter()
    {
        store(QStringLiteral("segreto"));
        AccessFixture f;
        QTest::keyClicks(f.entry(), QStringLiteral("altro"));
        QVERIFY(f.ok()->isEnabled());
        f.ok()->click();
        QCOMPARE(f.messages.lastText(), wrongPassword);
        // Typing adds to what the box holds, so this step relies on the refusal having emptied it.
        // Otherwise the entry would be "altroSegreto".
        QTest::keyClicks(f.entry(), QStringLiteral("Segreto"));
        f.ok()->click();
        QVERIFY(f.hub.isVisible());
    }

    void aBlankEntryIsNeverChecked()
    {
        // No password file: the stored password reads as empty, which a blank
        // entry must still not open.
        AccessFixture f;
        QTest::keyClicks(f.entry(), QStringLiteral("   "));
        QVERIFY(!f.ok()->isEnabled());
        QTest::keyClick(f.entry(), Qt::Key_Return);
        // Qt::Key_Return is the main key and Qt::Key_Enter the one on the keypad, so both need a
        // check.
        QTest::keyClick(f.entry(), Qt::Key_Enter);
        // Calling the handler directly gets past the disabled button and shows that the handler
        // itself turns a blank entry away.
        f.access.cmdOKClick();
        QCOMPARE(f.messages.count(), 0);
        QVERIFY(!f.hub.isVisible());
        QCOMPARE(f.entry()->text(), QStringLiteral("   "));
    }

    void withoutAStoredPasswordEveryEntryIsWrong_data()
    {
        QTest::addColumn<QByteArray>("file");
        // An empty array stands for "write no file at all"; the test body skips the writing for
        // this row.
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("no section") << QByteArray("[Altro]\r\nValore=0D\r\n");
        QTest::newRow("no key") << QByteArray("[Accesso]\r\n");
        QTest::newRow("empty value") << QByteArray("[Accesso]\r\nValore=\r\n");
    }
    void withoutAStoredPasswordEveryEntryIsWrong()
    {
        QFETCH(QByteArray, file);
        if (!file.isEmpty()) {
            QFile f(passwordfile::path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        AccessFixture f;
        f.login(QStringLiteral("x"));
        QCOMPARE(f.messages.lastText(), wrongPassword);
        QVERIFY(!f.hub.isVisible());

        // The change window must treat the same four states as a wrong old password, not as an
        // error, and must not let a first password be set this way. The old entry is not blank, so
        // OK is enabled and the comparison takes place.
        f.openChange();
        f.in(f.change, "txtPasswordOld")->setText(QStringLiteral("x"));
        f.in(f.change, "txtPasswordNew")->setText(QStringLiteral("y"));
        f.in(f.change, "txtConferma")->setText(QStringLiteral("y"));
        f.in<QPushButton>(f.change, "cmdOK")->click();
        QCOMPARE(f.messages.lastText(), wrongOld);
    }

    // "Q" is not a hex digit, so the stored value cannot be read. This is reported differently
    // from a wrong password: the entry stays in the box and OK stays enabled.
    void aDamagedStoredValueLeavesTheWindowAsItWas()
    {
        storeHex("4A6Q");
        AccessFixture f;
        f.login(QStringLiteral("segreto"));
        QCOMPARE(f.messages.count(), 1);
        QCOMPARE(f.messages.lastText(), readingError);
        QCOMPARE(f.messages.lastKind(), ui::MessageKind::Plain);
        QCOMPARE(f.entry()->text(), QStringLiteral("segreto"));
        QVERIFY(f.ok()->isEnabled());
        QVERIFY(f.access.isVisible());
        QVERIFY(!f.hub.isVisible());
        // The window is still usable once the file is put right.
        store(QStringLiteral("segreto"));
        // Enter alone is enough because the entry was kept. The login succeeds only if the file is
        // read again at each attempt, since the good value was stored after the window had opened.
        QTest::keyClick(f.entry(), Qt::Key_Return);
        QVERIFY(f.hub.isVisible());
    }

    void anOddDigitOrLowerCaseHexStillLogsIn()
    {
        // The value is the right one in lower case with one digit added, which has no partner to
        // form a byte. Reading must ignore that last digit and accept either letter case.
        storeHex(scrambler::Encode(QStringLiteral("SEGRETO")).toLower().toLatin1() + "7");
        AccessFixture f;
        f.login(QStringLiteral("segreto"));
        QCOMPARE(f.messages.count(), 0);
        QVERIFY(f.hub.isVisible());
    }

    // Typed text must not survive a switch in either direction. The access entry is filled before
    // leaving and two of the change boxes before returning, so an empty box afterwards proves that
    // it was cleared.
    void theChangeWindowOpensEmptyAndLeadsBackEmpty()
    {
        store(QStringLiteral("segreto"));
        AccessFixture f;
        f.entry()->setText(QStringLiteral("qualcosa"));
        f.openChange();
        QVERIFY(f.change.isVisible());
        QVERIFY(!f.access.isVisible());
        QCOMPARE(f.change.windowTitle(), QStringLiteral(" Cambia password"));
        QCOMPARE(f.change.focusWidget(), f.in(f.change, "txtPasswordOld"));

        f.in(f.change, "txtPasswordOld")->setText(QStringLiteral("a"));
        f.in(f.change, "txtPasswordNew")->setText(QStringLiteral("b"));
        f.in<QPushButton>(f.change, "cmdEsci")->click(); // "Chiudi"
        QVERIFY(!f.change.isVisible());
        QVERIFY(f.access.isVisible());
        QVERIFY(f.entry()->text().isEmpty());
        QCOMPARE(f.access.focusWidget(), f.entry());

        f.openChange(); // a new visit starts empty
        for (const char* name : {"txtPasswordOld", "txtPasswordNew", "txtConferma"})
            QVERIFY2(f.in(f.change, name)->text().isEmpty(), name);
        QCOMPARE(f.messages.count(), 0);
    }

    void enterCyclesTheBoxesAndNeverPressesOK()
    {
        store(QStringLiteral("segreto"));
        AccessFixture f;
        f.openChange();
        QLineEdit* old = f.in(f.change, "txtPasswordOld");
        QLineEdit* fresh = f.in(f.change, "txtPasswordNew");
        QLineEdit* confirm = f.in(f.change, "txtConferma");
        auto* ok = f.in<QPushButton>(f.change, "cmdOK");
        // The frames are listed in the order of the boxes, so frames[0] belongs to the old
        // password, frames[1] to the new one and frames[2] to the confirmation.
        QWidget* frames[3] = {f.change.findChild<QWidget*>(QStringLiteral("effPasswordOld")),
                              f.change.findChild<QWidget*>(QStringLiteral("effPasswordNew")),
                              f.change.findChild<QWidget*>(QStringLiteral("effConferma"))};
        QTRY_VERIFY(old->hasFocus());
        QVERIFY(frames[0]->isVisible() && !frames[1]->isVisible() && !frames[2]->isVisible());

        QTest::keyClicks(old, QStringLiteral("segreto"));
        QTest::keyClick(old, Qt::Key_Return);
        QVERIFY(fresh->hasFocus());
        QVERIFY(!frames[0]->isVisible() && frames[1]->isVisible());
        QTest::keyClicks(fresh, QStringLiteral("nuova"));
        // Two filled boxes are not enough: OK needs an entry in all three.
        QVERIFY(!ok->isEnabled());
        QTest::keyClick(fresh, Qt::Key_Enter);
        QVERIFY(confirm->hasFocus());
        QTest::keyClicks(confirm, QStringLiteral("  "));
        QVERIFY(!ok->isEnabled()); // blanks alone are no entry
        QTest::keyClicks(confirm, QStringLiteral("nuova"));
        QVERIFY(ok->isEnabled());
        // OK is enabled by now, so this is the case where Enter could have started the change. It
        // must only move the focus round to the first box; the checks below confirm that no
        // message appeared and that the stored password is the same.
        QTest::keyClick(confirm, Qt::Key_Return);
        QVERIFY(old->hasFocus());
        QVERIFY(frames[0]->isVisible() && !frames[2]->isVisible());
        QCOMPARE(f.messages.count(), 0);
        QVERIFY(f.change.isVisible());
        QCOMPARE(passwordfile::storedPassword(), std::optional<QString>(QStringLiteral("SEGRETO")));
    }

    // Besides the three entries and the message, a row names the boxes that must be emptied and
    // the box that must get the focus. The refusal empties only the entries at fault and leaves
    // the others as typed.
    void changeRefusals_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("emptied");
        QTest::addColumn<QString>("focus");
        const QStringList newBoxes {QStringLiteral("txtPasswordNew"), QStringLiteral("txtConferma")};
        QTest::newRow("wrong old password")
            << "segret"
            << "nuova"
            << "nuova" << wrongOld << QStringList {QStringLiteral("txtPasswordOld")} << "txtPasswordOld";
        // Both spellings would be stored as "NUOVA", yet the change is refused: the confirmation
        // is compared with regard to letter case, although a login is not.
        QTest::newRow("confirmation in another letter case") << "segreto"
                                                             << "nuova"
                                                             << "NUOVA" << notConfirmed << newBoxes << "txtPasswordNew";
        QTest::newRow("confirmation differs") << "SEGRETO"
                                              << "nuova1"
                                              << "nuova2" << notConfirmed << newBoxes << "txtPasswordNew";
        // The old password is right and the confirmation matches, so only the character itself can
        // cause this refusal.
        QTest::newRow("a character the scrambler cannot carry")
            << "segreto"
            << "prezzo€"
            << "prezzo€"
            << QStringLiteral("Attenzione: la nuova password contiene caratteri che non possono essere usati "
                              "(per esempio il simbolo dell'euro o lettere di alfabeti non latini). "
                              "Scegli una password composta da lettere, cifre e simboli comuni.")
            << newBoxes << "txtPasswordNew";
    }
    void changeRefusals()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QStringList, emptied);
        QFETCH(QString, focus);
        store(QStringLiteral("segreto"));
        // Taken after storing and before the click, so the comparison at the end shows that a
        // refusal does not touch the file.
        const QByteArray before = fileBytes();
        AccessFixture f;
        f.openChange();
        const QHash<QString, QString> typed {{QStringLiteral("txtPasswordOld"), old},
                                             {QStringLiteral("txtPasswordNew"), fresh},
                                             {QStringLiteral("txtConferma"), confirm}};
        // The order in which a QHash is walked does not matter here, since nothing is checked
        // until all three boxes are filled and OK is clicked.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            f.change.findChild<QLineEdit*>(it.key())->setText(it.value());
        f.in<QPushButton>(f.change, "cmdOK")->click();

        QCOMPARE(f.messages.count(), 1);
        QCOMPARE(f.messages.lastText(), message);
        QCOMPARE(f.messages.lastKind(), ui::MessageKind::Plain);
        // A box listed in the row must now be empty; every other one must still hold its text
        // exactly as typed, outer blanks and letter case included.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            QCOMPARE(f.change.findChild<QLineEdit*>(it.key())->text(),
                     emptied.contains(it.key()) ? QString() : it.value());
        QCOMPARE(f.change.focusWidget()->objectName(), focus);
        QVERIFY(f.change.isVisible());
        QCOMPARE(fileBytes(), before);
    }

    void aChangeWritesTheNewPasswordAndReturnsToTheAccessWindow()
    {
        store(QStringLiteral("segreto"));
        AccessFixture f;
        f.openChange();
        f.in(f.change, "txtPasswordOld")->setText(QStringLiteral("  Segreto "));
        // Trimming turns this entry and its confirmation into the same "Nuova Pw", so they match;
        // the stored form is then "NUOVA PW". The old entry likewise becomes "SEGRETO".
        f.in(f.change, "txtPasswordNew")->setText(QStringLiteral(" Nuova Pw"));
        f.in(f.change, "txtConferma")->setText(QStringLiteral("Nuova Pw\t")); // outer blanks do not count
        f.in<QPushButton>(f.change, "cmdOK")->click();

        QCOMPARE(f.messages.count(), 1);
        QCOMPARE(f.messages.lastText(), changed);
        QCOMPARE(f.messages.lastKind(), ui::MessageKind::Plain);
        // Compares the whole file, so the section name, the key, the line ends and the absence of
        // further text are fixed as well as the value.
        QCOMPARE(fileBytes(),
                 "[Accesso]\r\nValore=" + scrambler::Encode(QStringLiteral("NUOVA PW")).toLatin1() + "\r\n");
        QVERIFY(!f.change.isVisible());
        QVERIFY(f.access.isVisible());
        QVERIFY(f.entry()->text().isEmpty());
        QVERIFY(!f.hub.isVisible()); // a change is no login
        // The hidden window keeps none of the typed passwords.
        for (const char* name : {"txtPasswordOld", "txtPasswordNew", "txtConferma"})
            QVERIFY2(f.in(f.change, name)->text().isEmpty(), name);

        // The same access window must refuse the old password and admit the new one, which shows
        // that it works from the changed file.
        f.login(QStringLiteral("segreto"));
        QCOMPARE(f.messages.lastText(), wrongPassword);
        f.login(QStringLiteral("nuova pw"));
        QVERIFY(f.hub.isVisible());
    }

    // When the new value cannot be written, the change window stays open with its three entries,
    // so the user can try again, and the file keeps its earlier bytes.
    void aFailedWriteKeepsTheWindowAndTheOldPassword()
    {
        store(QStringLiteral("segreto"));
        const QByteArray before = fileBytes();
        AccessFixture f;
        f.openChange();
        f.in(f.change, "txtPasswordOld")->setText(QStringLiteral("segreto"));
        f.in(f.change, "txtPasswordNew")->setText(QStringLiteral("nuova"));
        f.in(f.change, "txtConferma")->setText(QStringLiteral("nuova"));
        SKIP_UNLESS_FILE_SIZE_LIMIT();
        {
            // The limit lives only in this block, around the click, so the checks and the login
            // that follow run without it.
            FileSizeLimit noRoom;
            f.in<QPushButton>(f.change, "cmdOK")->click();
        }
        QCOMPARE(f.messages.count(), 1);
        QCOMPARE(f.messages.lastText(), changeError);
        QVERIFY(f.change.isVisible());
        QCOMPARE(f.in(f.change, "txtPasswordOld")->text(), QStringLiteral("segreto"));
        QCOMPARE(f.in(f.change, "txtPasswordNew")->text(), QStringLiteral("nuova"));
        QCOMPARE(f.in(f.change, "txtConferma")->text(), QStringLiteral("nuova"));
        QCOMPARE(fileBytes(), before);

        f.in<QPushButton>(f.change, "cmdEsci")->click();
        for (const char* name : {"txtPasswordOld", "txtPasswordNew", "txtConferma"})
            QVERIFY2(f.in(f.change, name)->text().isEmpty(), name); // cleared once the window is gone
        // The old password must still open the hub after the failed change.
        f.login(QStringLiteral("segreto"));
        QVERIFY(f.hub.isVisible());
    }

    // An unreadable stored value is reported with the change error here, not with the reading
    // error of the access window. The change stops before writing, so even the damaged value stays
    // in the file byte for byte.
    void aDamagedStoredValueStopsTheChange()
    {
        storeHex("ZZ");
        AccessFixture f;
        f.openChange();
        f.in(f.change, "txtPasswordOld")->setText(QStringLiteral("a"));
        f.in(f.change, "txtPasswordNew")->setText(QStringLiteral("b"));
        f.in(f.change, "txtConferma")->setText(QStringLiteral("b"));
        f.in<QPushButton>(f.change, "cmdOK")->click();
        QCOMPARE(f.messages.lastText(), changeError);
        QCOMPARE(f.in(f.change, "txtPasswordOld")->text(), QStringLiteral("a"));
        QCOMPARE(fileBytes(), QByteArray("[Accesso]\r\nValore=ZZ\r\n"));
    }

    void esciAndClosingTheAccessWindowEndTheProgram()
    {
        // The first pass closes the window from code and the second uses the Esci button. Each
        // pass has its own fixture and spy, so the count starts at zero, and either way the signal
        // must come exactly once.
        for (int byButton = 0; byButton < 2; ++byButton) {
            AccessFixture f;
            // A spy records only what is emitted after its creation, so it has to exist before the
            // window is closed.
            QSignalSpy ended(&f.access, &TfrmPassword::endRequested);
            if (byButton)
                f.in<QPushButton>(f.access, "cmdEsci")->click();
            else
                f.access.close();
            QCOMPARE(ended.count(), 1);
            QVERIFY(!f.access.isVisible());
        }
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a Q_OBJECT class is defined in a source file instead of a header.
QTEST_MAIN(TestAccessWindows)
#include "test_access_windows.moc"
