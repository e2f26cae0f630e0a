/*
 * Opens the help, about, credits and zoom windows as a user would and checks what they show, what
 * they open and how they close. The windows block until closed, so each test first queues a script
 * with ScriptedDialogs, then makes the call or click that opens the window. The script runs inside
 * the open window, copies what it sees into locals and clicks it shut; the checks follow
 * afterwards. ScriptedOpener collects the addresses handed to the system. Further tests compare
 * the help texts with each other and with the user guide.
 */
#include "BuildConfig.h"
#include "dvd/ApriDVD.h"
#include "dvd/CreaDVD.h"
#include "dvd/DVD.h"
#include "people/Anagrafica.h"
#include "people/Registi.h"
#include "shell/Avvio.h"
#include "shell/Info.h"
#include "shell/Installer.h"
#include "shell/Splash.h"
#include "shell/WindowSet.h"
#include "storage/ProgramFolder.h"
#include "support/ScriptedSeams.h"
#include "ui/Guida.h"
#include "ui/HelpTopics.h"
#include "ui/LinkLabel.h"
#include "ui/PictureButton.h"
#include "ui/PictureFrame.h"
#include "ui/Zoom.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace {
// The help text joins its paragraphs with this; the memo shows the same break as "\n\n", which is
// why the tests convert before they compare.
const QString separator = QStringLiteral("\r\n\r\n");

// What the help window showed when it was open.
struct ShownHelp {
    QString dialog;
    QString caption;
    QString title;
    QString text;
    // Compared as an address with the window expected to own the help; it stays null if the script
    // never ran.
    QObject* owner = nullptr;
};

// Scripts one help window: records what it shows, then closes it with "Chiudi".
void recordHelp(testing::ScriptedDialogs& dialogs, ShownHelp& shown)
{
    // The script holds a reference to the record and runs later, when the help window opens, so
    // the record must outlive that moment. Text is copied out because the window may be gone by
    // the time the checks run.
    dialogs.next([&shown](QDialog& d) {
        shown.dialog = d.objectName();
        shown.caption = d.windowTitle();
        shown.owner = d.parent();
        // A label that is not found leaves its field empty, so the comparison in the calling test
        // fails instead of the script crashing.
        if (auto* title = d.findChild<QLabel*>(QStringLiteral("lblTitolo")))
            shown.title = title->text();
        if (auto* text = d.findChild<QPlainTextEdit*>(QStringLiteral("txtGuida")))
            shown.text = text->toPlainText();
        // Pictures are saved only when the variable names a folder. The first 20 characters of the
        // title go into the name: "Uno sguardo a Lumivo." loses its full stop and gives guida_Uno
        // sguardo a Lumivo.png.
        if (const QString dir = qEnvironmentVariable("LUMIVO_SHOT_DIR"); !dir.isEmpty())
            d.grab().save(dir + QStringLiteral("/guida_") + shown.title.left(20) + QStringLiteral(".png"));
        // The click comes last because it closes the window, and everything above needs it open.
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnChiudi")), Qt::LeftButton);
        return d.result();
    });
}

// The paragraphs of the memo: the memo keeps each line break as one "\n".
QStringList memoParagraphs(const QString& text) { return text.split(QStringLiteral("\n\n")); }

// Left half yellow, right half green: a blank, mirrored or wrongly scaled picture cannot compare
// equal to it.
QImage testPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // The painter is a temporary and ends with this statement, so nothing is painting on the image
    // when it is returned.
    QPainter(&image).fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::yellow);
    return image;
}

// Does nothing unless LUMIVO_SHOT_DIR is set, so the scripts can call it in every run.
void shoot(QWidget& w, const char* name)
{
    if (const QString dir = qEnvironmentVariable("LUMIVO_SHOT_DIR"); !dir.isEmpty())
        w.grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}
} // namespace

// The scripted objects are locals of each test or loop turn, so their counts and lists start empty
// there. What the tests share is the program folder, set once before the first of them.
class TestHelpWindows : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // The help window looks for Guida.pdf in the program folder. The temporary folder makes that
    // path predictable, and the file need not exist because the opener is scripted.
    void initTestCase() { storage::setProgramFolder(dir_.path()); }

    // Each topic: its title, its number of paragraphs and its first sentence.
    void everyTopicShowsItsTitleAndParagraphs_data()
    {
        // The topic travels as an int and is cast back in the test, which spares the enum a
        // metatype of its own.
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstSentence");
        // The title serves both as the row's name and as expected data. fromUtf8 is needed because
        // the literals hold accented letters.
        const auto row = [](ui::HelpTopic topic, const char* title, int count, const char* first) {
            QTest::newRow(title) << int(topic) << QString::fromUtf8(title) << count << QString::fromUtf8(first);
        };
        // 36 is the sum of an opening paragraph, the 10 on actors, 12 on DVDs, 10 on directors,
        // and 3 closing ones; a paragraph added to one of those topics changes this count as well.
        row(ui::HelpTopic::Overview, "Uno sguardo a Lumivo.", 36,
            "Lumivo è un software rivolto agli appassionati di cinema che vogliono costruirsi un dettagliato database "
            "di attori, registi e collezioni di film per avere sempre a disposizione informazioni tecniche e "
            "biografiche relative ai divi del grande e del piccolo schermo e alla loro filmografia.");
        row(ui::HelpTopic::Dvd, "Applicazione Collezione DVD.", 12,
            "L'applicazione Collezione DVD mette a disposizione un ambiente di lavoro con una serie di campi di testo "
            "in cui bisogna inserire le informazioni riguardanti ciascun film facente parte della propria videoteca.");
        row(ui::HelpTopic::Actors, "Applicazione Archivio Attori.", 10,
            "L'applicazione Archivio Attori è studiata per archiviare le informazioni biografiche di attori e attrici "
            "indicando, di ciascuno di essi, il nome d'arte e quello anagrafico, il sesso, il luogo e la data di "
            "nascita, la cittadinanza, il titolo del film di esordio e del film capolavoro, il coniuge attuale e i "
            "figli, la data di decesso se è un attore del passato, il titolo di studio, le lingue conosciute, i social "
            "media sui quali è presente, i suoi doppiatori italiani o stranieri, i dati somatici (altezza, peso, "
            "occhi, capelli), gli impegni sociali e le altre attività svolte, la residenza attuale, un proprio "
            "giudizio critico, i generi cinematografici a cui l'attore è generalmente associato, i Premi Oscar o "
            "altri riconoscimenti che ha ricevuto, eventuali note biografiche aggiuntive.");
        // Close to the actors' sentence but not equal: "assistenti" stands where that one has
        // "doppiatori italiani o stranieri", so a topic filled with the other one's words fails
        // here.
        row(ui::HelpTopic::Directors, "Applicazione Archivio Registi.", 10,
            "L'applicazione Archivio Registi è studiata per archiviare le informazioni biografiche dei registi "
            "indicando, di ciascuno di essi, il nome d'arte e quello anagrafico, il sesso, il luogo e la data di "
            "nascita, la cittadinanza, il titolo del film di esordio e del film capolavoro, il coniuge attuale e i "
            "figli, la data di decesso se è un regista del passato, il titolo di studio, le lingue conosciute, i "
            "social media sui quali è presente, i suoi assistenti, i dati somatici (altezza, peso, occhi, capelli), "
            "gli impegni sociali e le altre attività svolte, la residenza attuale, un proprio giudizio critico, i "
            "generi cinematografici a cui il regista è generalmente associato, i Premi Oscar o altri riconoscimenti "
            "che ha ricevuto, eventuali note biografiche aggiuntive.");
        // The three export topics share their wording and their count of 3; the first sentence
        // tells them apart by the archive it names.
        row(ui::HelpTopic::ExportDvd, "Esportazione archivio DVD in Microsoft Excel.", 3,
            "Il pulsante Esporta archivio consente di esportare i dati testuali presenti nell'archivio dei DVD in un "
            "foglio di lavoro di Microsoft Excel, che potrà essere aperto con qualsiasi software in grado di gestire "
            "i file in formato XLS (ad esempio, con Open Office, Libre Office o Microsoft Office).");
        row(ui::HelpTopic::ExportActors, "Esportazione archivio attori in Microsoft Excel.", 3,
            "Il pulsante Esporta archivio consente di esportare l'archivio anagrafico degli attori in un foglio di "
            "lavoro di Microsoft Excel, che potrà essere aperto con qualsiasi software in grado di gestire i file in "
            "formato XLS (ad esempio, con Open Office, Libre Office o Microsoft Office).");
        row(ui::HelpTopic::ExportDirectors, "Esportazione archivio registi in Microsoft Excel.", 3,
            "Il pulsante Esporta archivio consente di esportare l'archivio anagrafico dei registi in un foglio di "
            "lavoro di Microsoft Excel, che potrà essere aperto con qualsiasi software in grado di gestire i file in "
            "formato XLS (ad esempio, con Open Office, Libre Office o Microsoft Office).");
    }
    void everyTopicShowsItsTitleAndParagraphs()
    {
        QFETCH(int, topic);
        QFETCH(QString, title);
        QFETCH(int, count);
        QFETCH(QString, firstSentence);

        testing::ScriptedDialogs dialogs;
        ShownHelp shown;
        recordHelp(dialogs, shown);
        // Never shown: it exists so that the help window's parent can be compared with a known
        // address.
        QWidget owner;
        ui::showHelp(&owner, ui::HelpTopic(topic));

        // The list holds one name, so a second window opened by the same call would fail here too.
        QCOMPARE(dialogs.shown(), QStringList {QStringLiteral("TfrmGuida")});
        QCOMPARE(shown.caption, QStringLiteral(" Guida all'utilizzo del software"));
        QCOMPARE(shown.owner, &owner);
        QCOMPARE(shown.title, title);
        const ui::HelpText help = ui::helpText(ui::HelpTopic(topic));
        QCOMPARE(help.text(), help.paragraphs.join(separator));
        // replace() changes its string in place, so it works on a copy and leaves the help text as
        // it was.
        QCOMPARE(shown.text, QString(help.text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        const QStringList parts = memoParagraphs(shown.text);
        // Splitting the shown text must give back the very list it was joined from, so a paragraph
        // with an empty line inside it would break this.
        QCOMPARE(parts, help.paragraphs);
        QCOMPARE(parts.size(), count);
        QVERIFY(parts.first().startsWith(firstSentence));
        for (const QString& part : parts) {
            // One empty line between paragraphs, never inside one; every placeholder filled.
            QVERIFY2(!part.trimmed().isEmpty() && part == part.trimmed(), qPrintable(part));
            QVERIFY2(!part.contains(QLatin1Char('\n')) && !part.contains(QLatin1Char('\r')), qPrintable(part));
            // "%" and "{" are taken as signs of a placeholder left unfilled, so a help text cannot
            // contain a literal percent sign without failing here.
            QVERIFY2(!part.contains(QLatin1Char('%')) && !part.contains(QLatin1Char('{')), qPrintable(part));
        }
    }

    void theOverviewHoldsTheActorDvdAndDirectorTopicsInOrder()
    {
        const QStringList overview = ui::helpText(ui::HelpTopic::Overview).paragraphs;
        const QStringList actors = ui::helpText(ui::HelpTopic::Actors).paragraphs;
        const QStringList dvd = ui::helpText(ui::HelpTopic::Dvd).paragraphs;
        const QStringList directors = ui::helpText(ui::HelpTopic::Directors).paragraphs;
        // 1 + 10 + 12 + 10 + 3 = 36, the count that the overview's data row expects.
        QCOMPARE(overview.size(), 1 + actors.size() + dvd.size() + directors.size() + 3);
        // Index 0 is the opening paragraph, 1 to 10 are the actors, 11 to 22 the DVDs, 23 to 32
        // the directors and 33 to 35 the close. These positions are fixed numbers and must move
        // when a topic grows or shrinks.
        QCOMPARE(overview.mid(1, 10), actors);
        QCOMPARE(overview.mid(11, 12), dvd);
        QCOMPARE(overview.mid(23, 10), directors);
        // The password paragraph states the initial password of the build.
        QVERIFY(overview.at(33).contains(QStringLiteral("password")));
        // The blanks on both sides make this a match of the whole word, so a password that is
        // merely part of a longer word does not count.
        QVERIFY(overview.at(33).contains(QLatin1Char(' ') + QString::fromUtf8(buildconfig::initialPassword).trimmed()
                                         + QLatin1Char(' ')));
        QVERIFY(overview.at(34).contains(QStringLiteral("USB")));
    }

    // Every help button of every window opens its own topic, owned by its window.
    void everyHelpButtonOpensItsTopic()
    {
        testing::ScriptedMessages messages;
        WindowSet windows;
        // The ender given here is empty, so calling it does nothing to the test process.
        windows.setEnder([] {});
        struct Button {
            QWidget* window;
            const char* control;
            ui::HelpTopic topic;
        };
        // The help control is called imgGuida in three windows and cmdGuida in the others; looking
        // both up as QAbstractButton lets one loop serve them all.
        const Button buttons[] = {
            {windows.avvio(), "imgGuida", ui::HelpTopic::Overview},
            {windows.creaDVD(), "imgGuida", ui::HelpTopic::Dvd},
            {windows.apriDVD(), "imgGuida", ui::HelpTopic::Dvd},
            {windows.dvd(), "cmdGuida", ui::HelpTopic::Dvd},
            {windows.anagrafica(), "cmdGuida", ui::HelpTopic::Actors},
            {windows.registi(), "cmdGuida", ui::HelpTopic::Directors},
        };
        for (const Button& b : buttons) {
            // Window and control name, added to the messages because a failure inside the loop
            // would otherwise not say which button it was.
            const QString where = b.window->objectName() + QLatin1Char('.') + QLatin1String(b.control);
            auto* control = b.window->findChild<QAbstractButton*>(QLatin1String(b.control));
            QVERIFY2(control, qPrintable(where));
            // New for each button, so that shown() lists the one window this click opened.
            testing::ScriptedDialogs dialogs;
            ShownHelp shown;
            recordHelp(dialogs, shown);
            b.window->show();
            // Returns after the script has closed the help window, so the record is already filled
            // on the next line.
            QTest::mouseClick(control, Qt::LeftButton);
            b.window->hide();
            QCOMPARE(dialogs.shown(), QStringList {QStringLiteral("TfrmGuida")});
            const ui::HelpText expected = ui::helpText(b.topic);
            QVERIFY2(shown.title == expected.title, qPrintable(where));
            QVERIFY2(memoParagraphs(shown.text) == expected.paragraphs, qPrintable(where));
            // Windows that share a topic are still told apart here, since each must be the parent
            // of the help it opened.
            QVERIFY2(shown.owner == b.window, qPrintable(where));
        }
    }

    void theHelpWindowIsFixedAndItsLinkOpensTheGuide()
    {
        testing::ScriptedDialogs dialogs;
        testing::ScriptedOpener opener;
        // Declared outside the script so that the values outlast the window. A colour starts out
        // invalid and matches neither expected one if the script leaves early.
        QColor whilePressed, afterRelease;
        QSize size;
        Qt::WindowFlags flags;
        int scrollRange = 0;
        bool readOnly = false;
        dialogs.next([&](QDialog& d) {
            size = d.size();
            flags = d.windowFlags();
            if (auto* memo = d.findChild<QPlainTextEdit*>(QStringLiteral("txtGuida"))) {
                readOnly = memo->isReadOnly();
                scrollRange = memo->verticalScrollBar()->maximum();
            }
            auto* link = d.findChild<ui::LinkLabel*>(QStringLiteral("lnkWeb"));
            auto* icon = d.findChild<ui::PictureButton*>(QStringLiteral("imgPDF"));
            // Leaving here skips the clicks, so the colours and the list of opened addresses stay
            // unset and the checks after the call fail.
            if (!link || !icon)
                return -1;
            shoot(d, "guida");
            // Press and release are sent apart because the colour to be checked exists only while
            // the button is down.
            QTest::mousePress(link, Qt::LeftButton);
            whilePressed = link->colour();
            QTest::mouseRelease(link, Qt::LeftButton);
            afterRelease = link->colour();
            QTest::mouseClick(icon, Qt::LeftButton);
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnChiudi")), Qt::LeftButton);
            // -2 marks a window still visible after "Chiudi", which means the button did not close
            // it.
            return d.isVisible() ? -2 : d.result();
        });
        QWidget owner;
        ui::showHelp(&owner, ui::HelpTopic::Overview);

        QCOMPARE(size, QSize(670, 572));
        QVERIFY(readOnly);
        QVERIFY(scrollRange > 0); // the long overview scrolls
        // The title bar offers neither close nor maximise, which leaves the window's own button as
        // the visible way out.
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // The values read as alpha, red, green, blue: opaque orange while pressed, opaque dark
        // blue once released.
        QCOMPARE(whilePressed, QColor::fromRgba(0xFFFFA500));
        QCOMPARE(afterRelease, QColor::fromRgba(0xFF00008B));
        const QUrl guide = QUrl::fromLocalFile(storage::programPath(QStringLiteral("Guida.pdf")));
        // The same file twice: once from the link's press and release, once from the click on the
        // PDF icon.
        QCOMPARE(opener.opened(), (QList<QUrl> {guide, guide}));
    }

    // The about and credits windows: a fresh window each time, and their links
    // hand exactly their targets to the system.
    void theAboutAndCreditsLinksOpenTheirTargets()
    {
        testing::ScriptedMessages messages;
        WindowSet windows;
        windows.setEnder([] {});
        TfrmAvvio* hub = windows.avvio();
        hub->show();

        const QString email = QString::fromUtf8(buildconfig::makerEmail);
        const QString site = QString::fromUtf8(buildconfig::makerSite);
        const QString body =
            QStringLiteral("Salve, desidererei avere le seguenti informazioni sul software in oggetto:");
        // The link is kept with its blanks unencoded; TMisc::urlFor turns it into a proper URL,
        // which the end of this test takes apart again.
        const QString mail =
            QStringLiteral("mailto:") + email + QStringLiteral("?subject=Software Lumivo&body=") + body;
        QCOMPARE(TfrmInfo::mailLink(), mail);

        // One row per window: the icon on the main window that opens it, the window's expected
        // name and caption, its own icon, and the text and target of its link.
        struct Case {
            const char* hubIcon;
            const char* dialog;
            QString caption;
            const char* icon;
            QString linkText;
            QUrl target;
        };
        const Case cases[] = {
            {"imgInfo", "TfrmInfo", QStringLiteral(" Informazioni su Lumivo"), "imgEmail", email, TMisc::urlFor(mail)},
            {"imgCrediti", "TfrmSplash", QStringLiteral(" Lumivo - ") + QString::fromUtf8(buildconfig::makerCredit),
             "imgWeb", site, QUrl(site)},
        };
        for (const Case& c : cases) {
            testing::ScriptedDialogs dialogs;
            testing::ScriptedOpener opener;
            // A QPointer turns null when its object is destroyed, so these show later whether the
            // windows were really deleted and not just hidden.
            QList<QPointer<QDialog>> instances;
            QString caption, linkText;
            QColor whilePressed;
            for (int opening = 0; opening < 2; ++opening) {
                // Queued anew for each opening, before the click on the main window's icon that
                // needs it.
                dialogs.next([&](QDialog& d) {
                    instances.append(&d);
                    caption = d.windowTitle();
                    auto* link = d.findChild<ui::LinkLabel*>(QStringLiteral("lnkWeb"));
                    auto* icon = d.findChild<ui::PictureButton*>(QLatin1String(c.icon));
                    if (!link || !icon || !d.findChild<QWidget*>(QStringLiteral("imgLogo")))
                        return -1;
                    shoot(d, c.dialog);
                    linkText = link->text();
                    // The icon is pressed but the link's colour is read: the two act as a pair,
                    // and the link lights up for either.
                    QTest::mousePress(icon, Qt::LeftButton);
                    whilePressed = link->colour();
                    QTest::mouseRelease(icon, Qt::LeftButton);
                    QTest::mouseClick(link, Qt::LeftButton);
                    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnChiudi")), Qt::LeftButton);
                    return d.isVisible() ? -2 : d.result();
                });
                QTest::mouseClick(hub->findChild<QWidget*>(QLatin1String(c.hubIcon)), Qt::LeftButton);
            }
            QCOMPARE(dialogs.shown(), (QStringList {QLatin1String(c.dialog), QLatin1String(c.dialog)}));
            QCOMPARE(caption, c.caption);
            QCOMPARE(linkText, c.linkText);
            QCOMPARE(whilePressed, QColor::fromRgba(0xFFFFA500));
            // Each opening hands over the target twice, by icon and by link, so two openings give
            // four equal entries.
            QCOMPARE(opener.opened(), (QList<QUrl> {c.target, c.target, c.target, c.target}));
            // Each opening had its own window, gone once it closed.
            QCOMPARE(instances.size(), 2);
            QVERIFY(!instances[0] && !instances[1]);
            // Closing the small window must leave the main window on screen.
            QVERIFY(hub->isVisible());
        }

        // The mail program receives the subject and the body as written.
        const QUrl url = TMisc::urlFor(mail);
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), email);
        const QUrlQuery query(url);
        // FullyDecoded is needed because the default form may leave some characters
        // percent-encoded, and the comparison is with the plain text.
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Software Lumivo"));
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    }

    // The zoom button shows the editor's picture as it is on screen, fitted to
    // the screen less 60 x 90, and a click on the picture or beside it closes it.
    void theZoomWindowShowsTheEditorsPictureFitted()
    {
        testing::ScriptedMessages messages;
        TfrmAnagrafica editor;
        editor.show();
        auto* photo = editor.findChild<ui::PictureFrame*>(QStringLiteral("imgFoto"));
        QVERIFY(photo);
        // Taller than wide, so on a landscape screen the height is the side that limits the zoom.
        const QImage picture = testPicture(QSize(300, 450));
        photo->setImage(picture); // loaded, not saved

        // Runs the whole opening twice, closing the zoom once by a click on the picture and once
        // by a click on the panel around it.
        for (const char* clickOn : {"imgFoto", "panContainer"}) {
            testing::ScriptedDialogs dialogs;
            QImage shown;
            QRect pictureRect, panelRect;
            QString caption;
            bool maximised = false;
            dialogs.next([&](QDialog& d) {
                caption = d.windowTitle();
                maximised = d.windowState() & Qt::WindowMaximized;
                auto* img = d.findChild<ui::PictureFrame*>(QStringLiteral("imgFoto"));
                auto* panel = d.findChild<QWidget*>(QStringLiteral("panContainer"));
                if (!img || !panel)
                    return -1;
                shoot(d, "zoom");
                shown = img->image();
                pictureRect = img->geometry();
                panelRect = panel->geometry();
                QWidget* target = d.findChild<QWidget*>(QLatin1String(clickOn));
                // Beside the picture when the panel is the target.
                const QPoint at = target == panel ? QPoint(2, 2) : target->rect().center();
                // The event goes straight to the chosen widget. The panel is clicked near its
                // corner, the picture at its centre.
                QTest::mouseClick(target, Qt::LeftButton, {}, at);
                return d.isVisible() ? -2 : d.result();
            });
            QTest::mouseClick(editor.findChild<QWidget*>(QStringLiteral("btnZoomFoto")), Qt::LeftButton);

            QCOMPARE(dialogs.shown(), QStringList {QStringLiteral("TfrmZoom")});
            QCOMPARE(caption, QStringLiteral(" Fai clic sulla foto per chiudere questa finestra"));
            QVERIFY(maximised);
            // QImage compares size and pixels, so the zoom must hold the editor's original
            // picture; fitting it changes the frame's geometry and not the image.
            QCOMPARE(shown, picture);
            const QSize screen = editor.screen()->size();
            QVERIFY(panelRect.width() <= screen.width() - 60 && panelRect.height() <= screen.height() - 90);
            // Staying within the limit is not enough: one side must reach it. A 1920 x 1080 screen
            // allows 1860 x 990, and a 300 x 450 picture at height 990 is 660 wide, so there the
            // height is the side that fills.
            QVERIFY(panelRect.width() == screen.width() - 60 || panelRect.height() == screen.height() - 90);
            // The picture's geometry is relative to the panel, so the expected rectangle is worked
            // out in one that starts at 0,0 and not at the panel's place in the window.
            QCOMPARE(pictureRect, ui::fitKeepingProportions(picture.size(), QRect(QPoint(), panelRect.size())));
            QVERIFY(pictureRect.height() == panelRect.height() || pictureRect.width() == panelRect.width());
        }
    }

    // The user guide is made of the help topics: every topic and the initial
    // password are in it, and nothing it says contradicts them.
    void theGuideSaysWhatTheHelpSays()
    {
        QString guide = installer::guideText();
        // The help texts are searched for letter by letter, so backslashes in the guide's source
        // would break the match and are dropped first.
        guide.remove(QLatin1Char('\\'));
        // Walks the enum by number, which relies on Overview being the first topic,
        // ExportDirectors the last, and no gaps between them. A topic added after the last one
        // would not be covered.
        for (int t = int(ui::HelpTopic::Overview); t <= int(ui::HelpTopic::ExportDirectors); ++t) {
            const ui::HelpText topic = ui::helpText(ui::HelpTopic(t));
            QVERIFY2(guide.contains(topic.title), qPrintable(topic.title));
            for (const QString& paragraph : topic.paragraphs)
                QVERIFY2(guide.contains(paragraph), qPrintable(paragraph));
        }
        QVERIFY(guide.contains(ui::initialPasswordText()));
        // The word must be absent in any mix of capitals, inside longer words as well.
        QVERIFY(!guide.contains(QStringLiteral("cornice"), Qt::CaseInsensitive));
    }
};

QTEST_MAIN(TestHelpWindows)
#include "test_help_windows.moc"
