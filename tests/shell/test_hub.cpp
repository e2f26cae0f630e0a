/*
 * Drives the shell's windows with simulated clicks and keys and checks which window is visible
 * after a move. HubFixture wires a WindowSet to an ender that counts instead of quitting, so a
 * case can tell a return to the hub from an end of the program. The responder set in initTestCase
 * records the URLs handed to it in opened_, which the URL cases clear before they act. The last
 * case keeps the default ender and runs the real event loop, so it stands after the others.
 */
#include "BuildConfig.h"
#include "dvd/ApriDVD.h"
#include "dvd/CreaDVD.h"
#include "dvd/DVD.h"
#include "people/Anagrafica.h"
#include "people/Registi.h"
#include "shell/Avvio.h"
#include "shell/CambiaPassword.h"
#include "shell/Crypt.h"
#include "shell/Password.h"
#include "shell/PasswordFile.h"
#include "shell/WindowSet.h"
#include "storage/ProgramFolder.h"
#include "support/ScriptedSeams.h"
#include "ui/OpenURL.h"
#include "ui/PictureButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Members are built in this order and destroyed in reverse, so the scripted messages and dialogs
// exist before windows and outlive it.
struct HubFixture {
    testing::ScriptedMessages messages;
    testing::ScriptedFileDialogs dialogs;
    WindowSet windows;
    int ends = 0;

    HubFixture()
    {
        // With this ender an end request raises the count and the process goes on. The lambda
        // holds this, so a fixture must stay where it was built while its windows can still call
        // it.
        windows.setEnder([this] { ++ends; });
        windows.avvio()->show();
    }
    // Gives null for a name that no child of the hub carries, and click passes the result on
    // unchecked, so use names that theHubIsBuiltAsDesigned verifies.
    QWidget* tile(const QString& name) { return windows.avvio()->findChild<QWidget*>(name); }
    void click(const QString& name) { QTest::mouseClick(tile(name), Qt::LeftButton); }
};

class TestHub : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QList<QUrl> opened_;

private slots:
    void initTestCase()
    {
        // The program folder is a process-wide setting; pointing it at the temporary directory
        // keeps the password files written below out of the real one.
        storage::setProgramFolder(dir_.path());
        TMisc::setResponder([this](const QUrl& url) {
            opened_.append(url);
            return true;
        });
    }
    // The responder captures this, so it is dropped while the test object still exists.
    void cleanupTestCase() { TMisc::setResponder({}); }

    void theHubIsBuiltAsDesigned()
    {
        HubFixture f;
        TfrmAvvio* hub = f.windows.avvio();
        QCOMPARE(hub->windowTitle(), QStringLiteral(" Lumivo"));
        QVERIFY(hub->windowState() & Qt::WindowMaximized);
        // A default-built QLocale is the process default, so this checks a global setting that
        // must be in place once the hub exists.
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        for (const char* name : {"imgApp01", "btnApp01", "imgApp02", "btnApp02", "imgApp03", "btnApp03", "imgApp04",
                                 "btnApp04", "imgInfo", "imgGuida", "imgCrediti", "icoSito", "imgEsci"}) {
            QWidget* w = hub->findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(w, name);
            QCOMPARE(w->cursor().shape(), Qt::PointingHandCursor);
        }
        for (const char* name : {"icoTitolo", "icoIcona", "icoSottotitolo"})
            QVERIFY2(hub->findChild<ui::Picture*>(QLatin1String(name)), name);
    }

    void eachTileShowsItsWindowAndItsClosingReturnsToTheHub_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("window");
        // Four windows times two kinds of control give eight rows: n = 2 with kind btn makes
        // btnApp02, which must lead to TfrmRegisti just as imgApp02 does.
        for (const auto& [n, window] : {std::pair {1, "TfrmAnagrafica"}, std::pair {2, "TfrmRegisti"},
                                        std::pair {3, "TfrmCreaDVD"}, std::pair {4, "TfrmApriDVD"}}) {
            for (const char* kind : {"img", "btn"}) {
                const QString control = QStringLiteral("%1App0%2").arg(QLatin1String(kind)).arg(n);
                QTest::newRow(qPrintable(control)) << control << QString::fromLatin1(window);
            }
        }
    }
    void eachTileShowsItsWindowAndItsClosingReturnsToTheHub()
    {
        QFETCH(QString, control);
        QFETCH(QString, window);
        HubFixture f;
        // Fetches the four windows before the click, so the loop below can check that the ones not
        // chosen stay hidden. A row naming a window absent from this table would get a null
        // target.
        const QHash<QString, QWidget*> windows {{QStringLiteral("TfrmAnagrafica"), f.windows.anagrafica()},
                                                {QStringLiteral("TfrmRegisti"), f.windows.registi()},
                                                {QStringLiteral("TfrmCreaDVD"), f.windows.creaDVD()},
                                                {QStringLiteral("TfrmApriDVD"), f.windows.apriDVD()}};
        QWidget* target = windows.value(window);
        f.click(control);
        QVERIFY(target->isVisible());
        QVERIFY(target->windowState() & Qt::WindowMaximized);
        QVERIFY(!f.windows.avvio()->isVisible());
        for (QWidget* other : windows)
            if (other != target)
                QVERIFY(!other->isVisible());

        target->close(); // the title bar and the window's own exit button both close it
        QVERIFY(!target->isVisible());
        QVERIFY(f.windows.avvio()->isVisible());
        QCOMPARE(f.ends, 0);
    }

    void theCardEditorReturnsToTheHubToo()
    {
        HubFixture f;
        // The collection list hands over to the card editor and hides; the hub stays hidden.
        f.click(QStringLiteral("imgApp04"));
        // With the editor already visible, hiding the list must not bring the hub back; only
        // closing the editor does.
        f.windows.dvd()->show();
        f.windows.apriDVD()->hide();
        QVERIFY(!f.windows.avvio()->isVisible());
        f.windows.dvd()->close();
        QVERIFY(f.windows.avvio()->isVisible());
        QCOMPARE(f.ends, 0);
    }

    void theExitIconAndClosingTheHubEndTheProgram()
    {
        HubFixture f;
        // The icon must call the ender exactly once. The counting ender leaves the hub open, so
        // closing it afterwards is a second request and brings the count to 2.
        f.click(QStringLiteral("imgEsci"));
        QCOMPARE(f.ends, 1);
        f.windows.avvio()->close();
        QCOMPARE(f.ends, 2);
    }

    void theAccessWindowLeadsToTheHubOrEndsTheProgram()
    {
        storage::setProgramFolder(dir_.path());
        QVERIFY(passwordfile::write(scrambler::Encode(QStringLiteral("SEGRETO"))));
        HubFixture f;
        // The fixture has already shown the hub; hiding it makes its later visibility proof that
        // the access window led there.
        f.windows.avvio()->hide();
        f.windows.start();
        TfrmPassword* access = f.windows.password();
        QVERIFY(access->isVisible());
        auto* entry = access->findChild<QLineEdit*>(QStringLiteral("txtPassword"));

        access->findChild<QPushButton*>(QStringLiteral("btnCambiaPassword"))->click();
        QVERIFY(f.windows.cambiaPassword()->isVisible());
        f.windows.cambiaPassword()->close();
        QVERIFY(access->isVisible());
        QCOMPARE(f.ends, 0);

        // The file holds SEGRETO and the entry is lower case, so getting in also shows that letter
        // case does not matter.
        entry->setText(QStringLiteral("segreto"));
        QTest::keyClick(entry, Qt::Key_Return);
        QVERIFY(f.windows.avvio()->isVisible());
        QVERIFY(!access->isVisible());
        QCOMPARE(f.messages.count(), 0);

        access->show();
        access->findChild<QPushButton*>(QStringLiteral("cmdEsci"))->click();
        QCOMPARE(f.ends, 1);
    }

    // Only the access window exists at start-up; each other window is built by
    // the move that first leads to it, and is the same window on every later move.
    void theWindowsAreBuiltByTheMovesThatLeadToThem()
    {
        storage::setProgramFolder(dir_.path());
        QVERIFY(passwordfile::write(scrambler::Encode(QStringLiteral("SEGRETO"))));
        // HubFixture would not do here: its constructor asks for the hub and shows it, while this
        // case checks that start() leaves the hub unbuilt.
        testing::ScriptedMessages messages;
        WindowSet windows;
        windows.setEnder([] {});
        // Comparing the result with a one-name list demands that exactly one top-level window is
        // visible, not merely that the expected one is.
        const auto shown = [] {
            QStringList names;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    names.append(w->objectName());
            return names;
        };
        // Finds hidden windows too, and by object name, so looking does not go through the
        // WindowSet accessors. Null means none or two of that name, so a plain QVERIFY on the
        // result also catches duplicates. The cast keeps both returns at one type, as the lambda's
        // deduced return type needs.
        const auto built = [](const char* name) {
            QWidget* found = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(name)) {
                    if (found)
                        return static_cast<QWidget*>(nullptr); // two of one window
                    found = w;
                }
            return found;
        };
        windows.start();
        QCOMPARE(shown(), QStringList {QStringLiteral("TfrmPassword")});
        QVERIFY(!built("TfrmAvvio"));

        TfrmPassword* access = windows.password();
        access->findChild<QPushButton*>(QStringLiteral("btnCambiaPassword"))->click();
        QCOMPARE(shown(), QStringList {QStringLiteral("TfrmCambiaPassword")});
        QWidget* change = built("TfrmCambiaPassword");
        change->close();
        QCOMPARE(shown(), QStringList {QStringLiteral("TfrmPassword")});

        auto* entry = access->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        entry->setText(QStringLiteral("segreto"));
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(shown(), QStringList {QStringLiteral("TfrmAvvio")});
        QWidget* hub = built("TfrmAvvio");
        QVERIFY(hub);

        const char* const tiles[4][2] = {{"imgApp01", "TfrmAnagrafica"},
                                         {"imgApp02", "TfrmRegisti"},
                                         {"btnApp03", "TfrmCreaDVD"},
                                         {"imgApp04", "TfrmApriDVD"}};
        // The second round repeats the four moves with the windows already built. A move that
        // built another beside the first would make built() return null and fail the check.
        for (int round = 0; round < 2; ++round) {
            for (const auto& tile : tiles) {
                const QString name = QLatin1String(tile[1]);
                QTest::mouseClick(hub->findChild<QWidget*>(QLatin1String(tile[0])), Qt::LeftButton);
                QCOMPARE(shown(), QStringList {name});
                QWidget* window = built(tile[1]);
                QVERIFY2(window, qPrintable(name));
                window->close();
                QCOMPARE(shown(), QStringList {QStringLiteral("TfrmAvvio")});
            }
        }
        // No tile here leads to TfrmDVD and shown() never lists it, yet the moves above must have
        // built it.
        QVERIFY(built("TfrmDVD"));
        QCOMPARE(built("TfrmCambiaPassword"), change);
        QCOMPARE(messages.count(), 0);
    }

    void theWebStripOpensTheMakersSiteAndTheHubStays()
    {
        HubFixture f;
        opened_.clear();
        f.click(QStringLiteral("icoSito"));
        QCOMPARE(opened_, QList<QUrl> {QUrl(QString::fromUtf8(buildconfig::makerSite))});
        QVERIFY(f.windows.avvio()->isVisible());
    }

    void theOpenerHandsOnOnlyUrls_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QUrl>("url");
        QTest::newRow("web") << QStringLiteral("https://www.lumivo.example/")
                             << QUrl(QStringLiteral("https://www.lumivo.example/"));
        QTest::newRow("mail") << QStringLiteral("mailto:info@lumivo.example")
                              << QUrl(QStringLiteral("mailto:info@lumivo.example"));
        QTest::newRow("path") << QStringLiteral("/prog/Guida.pdf")
                              << QUrl::fromLocalFile(QStringLiteral("/prog/Guida.pdf"));
        QTest::newRow("path with blanks and a semicolon")
            << QStringLiteral("/prog/a b; rm x.pdf") << QUrl::fromLocalFile(QStringLiteral("/prog/a b; rm x.pdf"));
        // The drive letter and its colon look like a one-letter URL scheme, so this row checks
        // that the text is still taken as a file path.
        QTest::newRow("drive letter") << QStringLiteral("C:/Lumivo/Guida.pdf")
                                      << QUrl::fromLocalFile(QStringLiteral("C:/Lumivo/Guida.pdf"));
        QTest::newRow("other scheme is a name")
            << QStringLiteral("javascript:alert(1)") << QUrl::fromLocalFile(QStringLiteral("javascript:alert(1)"));
    }
    void theOpenerHandsOnOnlyUrls()
    {
        QFETCH(QString, target);
        QFETCH(QUrl, url);
        opened_.clear();
        QVERIFY(TMisc::Open(target));
        QCOMPARE(opened_, QList<QUrl> {url});
    }

    // Last: the real event loop, ended by the exit icon.
    void theExitIconStopsTheEventLoop()
    {
        testing::ScriptedMessages messages;
        WindowSet windows; // the default ender
        windows.avvio()->show();
        // A hand-over that hides the hub must not stop the loop on its own.
        QTimer::singleShot(10, windows.avvio(), [&] {
            QTest::mouseClick(windows.avvio()->findChild<QWidget*>(QStringLiteral("imgApp02")), Qt::LeftButton);
            windows.registi()->close();
        });
        QTimer::singleShot(50, windows.avvio(), [&] {
            // A failed check leaves only this lambda, before the exit click. The loop then runs on
            // until the safety timer ends it with 99, and the comparison with 0 fails.
            QVERIFY(windows.avvio()->isVisible());
            QTest::mouseClick(windows.avvio()->findChild<QWidget*>(QStringLiteral("imgEsci")), Qt::LeftButton);
        });
        QTimer safety;
        safety.setSingleShot(true);
        connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        // Ten seconds is far beyond the 10 ms and 50 ms steps, so this fires only when the exit
        // icon did not stop the loop.
        safety.start(10000);
        QCOMPARE(QApplication::exec(), 0);
    }
};

QTEST_MAIN(TestHub)
#include "test_hub.moc"
