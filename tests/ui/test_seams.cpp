/*
 * Checks the file and message dialogs of the ui layer in two ways. Where a scripted object stands
 * in for the dialogs, answers are queued first, the ui call takes them in order, and the recorded
 * requests are compared afterwards. Where a real Qt dialog opens, the ui call blocks until the
 * dialog closes, so timers started beforehand play the user and the checks come after it returns.
 * Scripts, timers and the environment guard are locals of each test, so they must be created
 * before the ui call and end with the test.
 */
#include "support/ScriptedSeams.h"
#include "ui/FileDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Label and pattern alternate between the bars, so the types are counted from 0: xlsx is 0, csv is
// 1 and xls is 2. The tests below rely on these positions.
const QString threeTypes =
    QStringLiteral("Cartella di lavoro (*.xlsx)|*.xlsx|CSV (*.csv)|*.csv|Pagina web (*.xls)|*.xls");

// Makes a file of one byte, replacing one already there, and gives false if opening or writing
// fails. The file is closed when the function returns, so the code under test finds it complete.
bool put(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// The modal-failure guard is off while a real dialog is on screen.
class RealModals {
public:
    // Reads the old value before clearing it. A variable that was not set gives a null array,
    // which the destructor tells apart from one set to an empty value.
    RealModals() : guard_(qgetenv("LUMIVO_FAIL_UNSCRIPTED_MODALS")) { qunsetenv("LUMIVO_FAIL_UNSCRIPTED_MODALS"); }
    ~RealModals()
    {
        // A null value means the variable was not set before, so it stays unset instead of coming
        // back empty.
        if (!guard_.isNull())
            qputenv("LUMIVO_FAIL_UNSCRIPTED_MODALS", guard_);
    }
    // A copy would put the variable back at the end of its own life, while the first object still
    // needs it cleared.
    RealModals(const RealModals&) = delete;
    RealModals& operator=(const RealModals&) = delete;

private:
    QByteArray guard_;
};
} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table first,
// and the slot with the same name without that ending then runs once per row.
class TestSeams : public QObject {
    Q_OBJECT
private slots:
    void classicFilterBecomesQtFilter()
    {
        // Two things change: the types are joined by a double semicolon, and the patterns of one
        // type are parted by a space, because Qt reads a filter that way.
        QCOMPARE(
            ui::toQtFilter(QStringLiteral("Immagine JPEG (*.jpg; *.jpeg)|*.jpg;*.jpeg|Immagine Bitmap (*.bmp)|*.bmp")),
            QStringLiteral("Immagine JPEG (*.jpg *.jpeg);;Immagine Bitmap (*.bmp)"));
        // A single type gets no separator at its end.
        QCOMPARE(ui::toQtFilter(QStringLiteral("File Jpeg (*.jpg)|*.jpg")), QStringLiteral("File Jpeg (*.jpg)"));
    }

    void scriptedMessagesRecordAndAnswer()
    {
        testing::ScriptedMessages messages;
        // One answer is queued for three calls: the first confirm takes the No, and the two calls
        // after it show what the script answers when its queue is empty.
        messages.answerNext(ui::Answer::No);
        QVERIFY(!ui::Messages::confirm(nullptr, QStringLiteral("Sicuro?")));
        // With nothing queued, a question counts as Yes and, below, a warning as Ok. Later tests
        // rely on these fallbacks when they queue no answer.
        QVERIFY(ui::Messages::confirm(nullptr, QStringLiteral("Ancora?")));
        QCOMPARE(ui::Messages::warning(nullptr, QStringLiteral("Attenzione: x")), ui::Answer::Ok);
        // Calls answered by the fallback are recorded too, so the count is 3 and not 1.
        QCOMPARE(messages.count(), 3);
        QCOMPARE(messages.asked()[0].kind, ui::MessageKind::Confirmation);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages.lastText(), QStringLiteral("Attenzione: x"));
    }

    // The real boxes, not the scripted ones: their buttons, which one Enter
    // presses, and what each answers. A timer inspects the box on screen and
    // clicks one of its buttons.
    void realBoxesShowTheirButtons_data()
    {
        // The enums travel as int and are cast back in the test. Each row must give its values in
        // the order of these columns.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        using K = ui::MessageKind;
        using A = ui::Answer;
        const QStringList okCancel {QStringLiteral("OK"), QStringLiteral("Annulla")};
        const QStringList yesNo {QStringLiteral("Sì"), QStringLiteral("No")};
        // Presses the button that is not the default, so an answer of Cancel can come from the
        // click and not from the default.
        QTest::newRow("information") << int(K::Information) << int(A::Ok) << okCancel << "OK"
                                     << "Informazione"
                                     << "Annulla" << int(A::Cancel);
        QTest::newRow("warning") << int(K::Warning) << int(A::Ok) << okCancel << "OK"
                                 << "Avviso"
                                 << "OK" << int(A::Ok);
        QTest::newRow("error") << int(K::Error) << int(A::Ok) << okCancel << "OK"
                               << "Errore"
                               << "OK" << int(A::Ok);
        QTest::newRow("confirmation, Yes first") << int(K::Confirmation) << int(A::Yes) << yesNo << "Sì"
                                                 << "Conferma"
                                                 << "No" << int(A::No);
        // The same two buttons with the default turned round: pressing Sì must answer Yes although
        // Enter would press No.
        QTest::newRow("confirmation, No first") << int(K::Confirmation) << int(A::No) << yesNo << "No"
                                                << "Conferma"
                                                << "Sì" << int(A::Yes);
        QTest::newRow("plain") << int(K::Plain) << int(A::Ok) << QStringList {QStringLiteral("OK")} << "OK"
                               << "Lumivo"
                               << "OK" << int(A::Ok);
    }
    void realBoxesShowTheirButtons()
    {
        QFETCH(int, kind);
        QFETCH(int, defaultAnswer);
        QFETCH(QStringList, buttons);
        QFETCH(QString, defaultButton);
        QFETCH(QString, title);
        QFETCH(QString, press);
        QFETCH(int, answer);

        // Must stand before the box opens and live until it has closed.
        const RealModals real;

        QStringList seen;
        QString seenDefault, seenTitle, seenText;
        bool found = false;
        QTimer poll;
        poll.setInterval(20);
        // The ui call below blocks in the box's own event loop, where this timer keeps firing. The
        // locals caught by reference stay alive, since the box closes before the test goes on.
        connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Ticks before the box is up find no message box and wait for the next one; after the
            // first sight, found keeps the box from being read and clicked twice.
            if (!box || found)
                return;
            found = true;
            for (QAbstractButton* b : box->buttons())
                seen << b->text();
            // A box without a default button gives an empty text here, which then fails the
            // comparison below instead of reading through null.
            seenDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
            seenTitle = box->windowTitle();
            seenText = box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == press)
                    b->click();
        });
        poll.start();
        QTimer failsafe; // never leave a box open if the buttons are not found
        failsafe.setSingleShot(true);
        connect(&failsafe, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        // Five seconds leave room for 250 ticks of the poll. If no button matches, the box is
        // closed and the comparisons fail instead of the test hanging.
        failsafe.start(5000);

        // The text has Windows line ends and an empty line; the box must hold it unchanged.
        const QString text = QStringLiteral("Riga uno.\r\n\r\nRiga due.");
        ui::Answer got;
        // confirm gives a bool, turned back into Yes or No to match the answer column. The default
        // answer is passed on here alone; the other kinds go through show, which is given none.
        if (ui::MessageKind(kind) == ui::MessageKind::Confirmation)
            got = ui::Messages::confirm(nullptr, text, ui::Answer(defaultAnswer)) ? ui::Answer::Yes : ui::Answer::No;
        else
            got = ui::Messages::show(nullptr, ui::MessageKind(kind), text);
        QVERIFY(found);
        // Both lists are sorted, so the labels are compared and not the order in which the box
        // lists them.
        std::sort(seen.begin(), seen.end());
        std::sort(buttons.begin(), buttons.end());
        QCOMPARE(seen, buttons);
        QCOMPARE(seenDefault, defaultButton);
        QCOMPARE(seenTitle, title);
        QCOMPARE(seenText, text);
        QCOMPARE(int(got), answer);
    }

    void scriptedFileDialogsRecordTheRequest()
    {
        testing::ScriptedFileDialogs dialogs;
        dialogs.answerNext(QStringLiteral("/tmp/a.jpg"));
        ui::FileDialogRequest request;
        request.title = QStringLiteral("Titolo");
        request.proposedName = QStringLiteral("Foto.jpg");
        QCOMPARE(ui::FileDialogs::save(nullptr, request), QStringLiteral("/tmp/a.jpg"));
        // The one queued path is used up, so this call gets an empty path, the same result as
        // Cancel.
        QCOMPARE(ui::FileDialogs::open(nullptr, request), QString());
        QCOMPARE(dialogs.asked().size(), 2);
        // The same request object went through both calls; the recorded kind comes from the method
        // called, Save and then Open.
        QCOMPARE(dialogs.asked()[0].kind, ui::FileDialogRequest::Kind::Save);
        QCOMPARE(dialogs.asked()[0].proposedName, QStringLiteral("Foto.jpg"));
        QCOMPARE(dialogs.asked()[1].kind, ui::FileDialogRequest::Kind::Open);
    }

    // A save with a check of the name: a refused name is told and the dialog
    // opens again where it was; only a name that passes gets the overwrite
    // question, through the message seam, with No first. Files: "proprio" is
    // refused and there, "riservato" refused and not there, "altro" free and
    // there, "nuovo" free and not there.
    void checkedSave_data()
    {
        QTest::addColumn<QStringList>("chosen"); // the dialog's answers; then Cancel
        QTest::addColumn<QList<int>>("answers"); // the messages' answers (ui::Answer)
        QTest::addColumn<bool>("confirmOverwrite");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("asked"); // the messages in order: the refusals' texts, "?" the question
        const int ok = int(ui::Answer::Ok), yes = int(ui::Answer::Yes), no = int(ui::Answer::No);
        const QString refused = QStringLiteral("Attenzione: proprio no.");
        // No message answer is queued, so the refusal takes the script's fallback. The second name
        // passes and is not there, so no question follows.
        QTest::newRow("refused, then a new name")
            << QStringList {"proprio", "nuovo"} << QList<int>() << true << "nuovo" << QStringList {refused};
        QTest::newRow("refused without a question, then Cancel")
            << QStringList {"proprio"} << QList<int>() << true << "" << QStringList {refused};
        QTest::newRow("refused though not there") << QStringList {"riservato", "nuovo"} << QList<int>() << true
                                                  << "nuovo" << QStringList {"Attenzione: riservato no."};
        // One answer is used per message: ok closes the refusal of "proprio", then yes replaces
        // "altro".
        QTest::newRow("refused, then a file replaced") << QStringList {"proprio", "altro"} << QList<int> {ok, yes}
                                                       << true << "altro" << QStringList {refused, "?"};
        // After the No the dialog opens again, finds no path left in its script and counts as
        // cancelled, hence the empty result.
        QTest::newRow("not replaced, then Cancel")
            << QStringList {"altro"} << QList<int> {no} << true << "" << QStringList {"?"};
        QTest::newRow("not replaced, then a new name")
            << QStringList {"altro", "nuovo"} << QList<int> {no} << true << "nuovo" << QStringList {"?"};
        // "altro" exists and still no message is expected, because the request turns the question
        // off.
        QTest::newRow("no overwrite question wanted")
            << QStringList {"altro"} << QList<int>() << false << "altro" << QStringList();
        QTest::newRow("new name") << QStringList {"nuovo"} << QList<int>() << true << "nuovo" << QStringList();
    }
    void checkedSave()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QList<int>, answers);
        QFETCH(bool, confirmOverwrite);
        QFETCH(QString, result);
        QFETCH(QStringList, asked);
        QTemporaryDir dir;
        QVERIFY(put(dir.filePath("proprio")) && put(dir.filePath("altro")));

        testing::ScriptedFileDialogs dialogs;
        testing::ScriptedMessages messages;
        // The order of queueing is the order of the dialogs: the first name answers the first
        // opening, the next one the reopening.
        for (const QString& name : chosen)
            dialogs.answerNext(dir.filePath(name));
        for (int answer : answers)
            messages.answerNext(ui::Answer(answer));
        ui::FileDialogRequest request;
        request.directory = dir.path();
        request.proposedName = QStringLiteral("Foto.jpg");
        request.confirmOverwrite = confirmOverwrite;
        // An empty string lets the name pass; any other text refuses it and is the text of the
        // error shown.
        request.refuse = [](const QString& path) {
            const QString name = QFileInfo(path).fileName();
            return name == "proprio" || name == "riservato" ? QStringLiteral("Attenzione: %1 no.").arg(name)
                                                            : QString();
        };
        // An empty result means Cancel and is compared with an empty string, since filePath of an
        // empty name would still give the folder.
        QCOMPARE(ui::FileDialogs::save(nullptr, request), result.isEmpty() ? QString() : dir.filePath(result));

        QStringList seen;
        // Turns the recorded messages into the short form of the asked column: an error gives its
        // text, anything else must be the overwrite question and gives "?".
        for (const ui::MessageRequest& m : messages.asked()) {
            if (m.kind == ui::MessageKind::Error) {
                seen << m.text;
            } else {
                QCOMPARE(m.kind, ui::MessageKind::Confirmation);
                // The name is fixed because "altro" is the one file in the table that exists and
                // is not refused.
                QCOMPARE(m.text, QStringLiteral("Il file altro esiste già.\r\n\r\nSi desidera sostituirlo?"));
                QCOMPARE(m.defaultAnswer, ui::Answer::No);
                seen << "?";
            }
        }
        QCOMPARE(seen, asked);
        // Each name turned down opens the dialog again, on that folder and name.
        QCOMPARE(dialogs.asked().size(), chosen.size() + (result.isEmpty() ? 1 : 0));
        // Starts at 1 because the first request is the caller's own. For "proprio" then "altro",
        // request 1 must propose "proprio", the name just turned down. When the result is Cancel,
        // one more request than names was counted above.
        for (qsizetype i = 1; i < dialogs.asked().size(); ++i) {
            // Compared as QDir, so another spelling of the same folder also matches.
            QCOMPARE(QDir(dialogs.asked().at(i).directory), QDir(dir.path()));
            QCOMPARE(dialogs.asked().at(i).proposedName, chosen.at(i - 1));
        }
    }

    // A save without a check is as it was: the dialog (here its script) asks
    // its own question, the seam none.
    void uncheckedSaveAsksNothing()
    {
        QTemporaryDir dir;
        QVERIFY(put(dir.filePath("altro")));
        testing::ScriptedFileDialogs dialogs;
        testing::ScriptedMessages messages;
        dialogs.answerNext(dir.filePath("altro"));
        // The refuse function stays unset and the rest keeps its defaults; the chosen file exists,
        // so a question from the seam would show in the count.
        ui::FileDialogRequest request;
        QCOMPARE(ui::FileDialogs::save(nullptr, request), dir.filePath("altro"));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(dialogs.asked().size(), 1);
    }

    // A script that tells the type chosen answers the name as typed: a save
    // gives a name without an extension the extension of that type, as the
    // dialog does, before the check and the overwrite question see it.
    void typedNameTakesTheTypesExtension_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("defaultSuffix");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("chosen"); // -1: a path alone, as the dialog returned it
        QTest::addColumn<QString>("result");
        // Type 1 is CSV, so "elenco" becomes "elenco.csv" although the default suffix is xlsx.
        QTest::newRow("second type") << threeTypes << "xlsx"
                                     << "elenco" << 1 << "elenco.csv";
        QTest::newRow("third type") << threeTypes << "xlsx"
                                    << "elenco" << 2 << "elenco.xls";
        QTest::newRow("an extension of its own") << threeTypes << "xlsx"
                                                 << "elenco.txt" << 1 << "elenco.txt";
        // What follows the dot counts as an extension, so nothing is added to the name.
        QTest::newRow("a dot in the name") << threeTypes << "xlsx"
                                           << "J.Lo" << 1 << "J.Lo";
        QTest::newRow("a path alone") << threeTypes << "xlsx"
                                      << "elenco" << -1 << "elenco";
        // An empty default suffix turns the adding off, even though type 1 has an extension to
        // give.
        QTest::newRow("no suffix asked") << threeTypes << ""
                                         << "elenco" << 1 << "elenco";
        // Type 1 has the pattern "*", which names no extension, so the default suffix jpg is
        // taken.
        QTest::newRow("a type of every file") << "Tutti i file (*.*)|*.*|Altri (*)|*"
                                              << "jpg"
                                              << "foto" << 1 << "foto.jpg";
        // Position 5 lies outside the three types, so the default suffix is used.
        QTest::newRow("a type that is not there") << threeTypes << "xlsx"
                                                  << "elenco" << 5 << "elenco.xlsx";
    }
    void typedNameTakesTheTypesExtension()
    {
        QFETCH(QString, filter);
        QFETCH(QString, defaultSuffix);
        QFETCH(QString, typed);
        QFETCH(int, chosen);
        QFETCH(QString, result);
        QTemporaryDir dir;
        // The file is made under the expected final name, so the overwrite question appears just
        // when the extension was settled before the look at the disk.
        QVERIFY(put(dir.filePath(result)));
        testing::ScriptedFileDialogs dialogs;
        testing::ScriptedMessages messages;
        if (chosen < 0)
            dialogs.answerNext(dir.filePath(typed));
        else
            dialogs.answerNext(dir.filePath(typed), chosen);
        QString checked;
        ui::FileDialogRequest request;
        request.filter = filter;
        request.defaultSuffix = defaultSuffix;
        // Refuses nothing; it keeps the path it was given, to show that the check saw the finished
        // name.
        request.refuse = [&checked](const QString& path) {
            checked = path;
            return QString();
        };
        const ui::FileDialogChoice choice = ui::FileDialogs::saveChoice(nullptr, request);
        QCOMPARE(choice.path, dir.filePath(result));
        // The position comes back as scripted, even for -1 and for 5, which matches no type.
        QCOMPARE(choice.filter, chosen);
        QCOMPARE(checked, dir.filePath(result));
        // The single message is the overwrite question. No answer is queued, so the fallback Yes
        // lets the save finish.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastText(),
                 QStringLiteral("Il file %1 esiste già.\r\n\r\nSi desidera sostituirlo?").arg(result));
    }

    // The real dialog: the user picks the second type and types a name without
    // an extension; the name comes back with that type's extension, the type
    // is told, and the check and the overwrite question are about that name.
    void realDialogGivesTheTypesExtension()
    {
        QTemporaryDir dir;
        QVERIFY(put(dir.filePath("elenco.csv")));
        const RealModals real;
        testing::ScriptedMessages messages; // Yes: replace it

        // Problems are gathered and compared after the dialog has closed: a failed QCOMPARE in the
        // lambda would leave just the lambda, with the dialog still open.
        QStringList errors;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the dialog is touched, so the user's part is played once.
            poll.stop();
            // These are the object names inside Qt's own file dialog. If either is not found, the
            // dialog is rejected so that saveChoice can return.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!types || !name) {
                errors << "the dialog has no type box or no name box";
                dialog->reject();
                return;
            }
            // A key press makes the box report a choice by the user, which setting the index from
            // code would not do. One step down goes from type 0 to type 1.
            QTest::keyClick(types, Qt::Key_Down); // as the user picks a type
            if (types->currentIndex() != 1)
                errors << QStringLiteral("type %1 shown").arg(types->currentIndex());
            name->setText(QStringLiteral("elenco"));
            // accept is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        poll.start();
        QTimer failsafe; // never leave a dialog open
        connect(&failsafe, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        failsafe.start(10000);

        QString checked;
        ui::FileDialogRequest request;
        request.title = QStringLiteral("Salva");
        request.filter = threeTypes;
        request.defaultSuffix = QStringLiteral("xlsx");
        request.directory = dir.path();
        // The proposed name ends in xlsx, but the typed "elenco" replaces it whole, so the csv
        // ending must come from the type picked.
        request.proposedName = QStringLiteral("Western.xlsx");
        request.refuse = [&checked](const QString& path) {
            checked = path;
            return QString();
        };
        const ui::FileDialogChoice choice = ui::FileDialogs::saveChoice(nullptr, request);
        QCOMPARE(errors, QStringList());
        QCOMPARE(choice.path, dir.filePath("elenco.csv"));
        QCOMPARE(choice.filter, 1);
        QCOMPARE(checked, dir.filePath("elenco.csv"));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastText(), QStringLiteral("Il file elenco.csv esiste già.\r\n\r\nSi desidera sostituirlo?"));
    }

    // The real dialog: with a check, its own overwrite question is off, so a
    // refused file that exists is refused before any question, and the dialog
    // comes back. A timer plays the user.
    void realDialogChecksBeforeAnyQuestion()
    {
        QTemporaryDir dir;
        // The file must exist, or the dialog would have no reason to ask about overwriting and the
        // test would prove nothing.
        QVERIFY(put(dir.filePath("proprio.dat")));
        const RealModals real;
        testing::ScriptedMessages messages;

        int dialogsSeen = 0;
        QPointer<QFileDialog> current;
        QStringList boxesSeen;
        // A box the dialog opens itself runs inside its accept, so it has a
        // timer of its own.
        QTimer boxes;
        boxes.setInterval(20);
        connect(&boxes, &QTimer::timeout, [&] {
            // Messages of the ui layer are scripted here, so a box on screen would be the dialog's
            // own. It is noted and dismissed, and the list must be empty at the end.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxesSeen << box->text();
                box->reject();
            }
        });
        boxes.start();
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible() && dialogsSeen < 3) {
                // The pointer turns null when its dialog is destroyed, so a second dialog counts
                // as new even if it gets the same address.
                if (current.isNull() || current != dialog) {
                    current = dialog;
                    ++dialogsSeen;
                }
                // Typed as the user types it (selectFile leaves a box with the
                // focus as it is), and tried again at each tick until the
                // dialog takes it.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                // The first dialog gets the refused name; the second, or one that has shown a box,
                // is cancelled below, which ends the save.
                if (dialogsSeen == 1 && boxesSeen.isEmpty() && name) {
                    name->setText(dir.filePath("proprio.dat"));
                    static_cast<QDialog*>(dialog)->accept(); // the dialog's own accept, with its checks
                } else {
                    dialog->reject();
                }
            }
        });
        poll.start();
        QTimer failsafe; // never leave a dialog open
        connect(&failsafe, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        failsafe.start(10000);

        ui::FileDialogRequest request;
        request.title = QStringLiteral("Salva");
        request.directory = dir.path();
        request.refuse = [](const QString& path) {
            return QFileInfo(path).fileName() == "proprio.dat" ? QStringLiteral("Attenzione: no.") : QString();
        };
        // The expected path: the first dialog gives "proprio.dat", the refusal is told, the second
        // dialog is cancelled and the result is empty. That makes two dialogs, one error message
        // and no overwrite question.
        QCOMPARE(ui::FileDialogs::save(nullptr, request), QString());
        QCOMPARE(boxesSeen, QStringList());
        QCOMPARE(dialogsSeen, 2);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Error);
        QCOMPARE(messages.lastText(), QStringLiteral("Attenzione: no."));
    }
};

// Supplies main with the QApplication that widgets need. The moc include below belongs here
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestSeams)
#include "test_seams.moc"
