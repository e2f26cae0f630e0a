// The slide-show window driven step by step through its hidden cmdAvanti: the
// placeholder at the start, one card kept through the wrap tick, cards without a
// readable photo, the empty, the read-only and the unreadable archive, a DVD show that keeps to
// its own collection, clicks that close it at any moment, and photos decoded to
// the size of the screen.
#include "output/Slideshow.h"
#include "output/SlideshowWindow.h"
#include "storage/ArchiveMessages.h"
#include "storage/CardLayouts.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordFile.h"
#include "support/Bytes.h"
#include "support/ScriptedSeams.h"
#include "support/TemporaryProgramFolder.h"
#include "support/Unprivileged.h"
#include "support/UnreadableFile.h"
#include "ui/PictureFrame.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <optional>

using output::SlideshowDescriptor;
using storage::Archive;

namespace {

const SlideshowDescriptor dvdShow {QStringLiteral("TfrmSlideshow_DVD"), QStringLiteral(" Slide show collezione DVD"),
                                   QStringLiteral(":/output/locandina_slideshow.svg"), true};
const SlideshowDescriptor actorShow {QStringLiteral("TfrmSlideshow_Anagrafica"), QStringLiteral(" Slide show attori"),
                                     QStringLiteral(":/people/ritratto_attore.svg"), false};

const QColor red(220, 30, 30), green(30, 200, 40), blue(30, 40, 220);

void writeCards(const Archive& archive, int cards)
{
    testing::writeCards(archive, cards,
                        [](storage::Record& card, int n) { card.setAt(0, QStringLiteral("Scheda %1").arg(n)); });
}

void writeSolidPhoto(const Archive& archive, qint64 position, QColor colour, QSize size = {320, 200})
{
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(colour);
    QVERIFY(storage::writePhoto(archive.photos.path(position), photo));
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

// The live window handed to a test's script.
struct Show {
    QDialog& window;
    QSignalSpy shown {&window, SIGNAL(pictureShown(qint64, bool))};

    template <class T> T* child(const char* name) const { return window.findChild<T*>(QLatin1String(name)); }
    ui::PictureFrame* picture() const { return child<ui::PictureFrame>("imgFoto"); }
    QImage placeholder() const { return child<ui::PictureFrame>("imgBianco")->image(); }
    QString position() const { return child<QLabel>("lblPosizione")->text(); }
    QTimer* timer() const { return child<QTimer>("Timer"); }
    QColor centre() const
    {
        const QImage& image = picture()->image();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
    bool showsPlaceholder() const { return picture()->image() == placeholder(); }

    void step() { child<QAbstractButton>("cmdAvanti")->click(); }
    // One step that puts a picture on screen: waits for its decode.
    bool stepAndWait()
    {
        const qsizetype before = shown.size();
        step();
        return shown.size() > before || shown.wait(5000);
    }
    qint64 lastShown() const { return shown.last().at(0).toLongLong(); }
};

// Runs the show of `archive`; `body` drives the live window. Returns the window's
// result once it has closed.
void runShow(const SlideshowDescriptor& descriptor, const Archive& archive, const std::function<void(Show&)>& body)
{
    testing::ScriptedDialogs dialogs;
    dialogs.next([&](QDialog& window) {
        Show show {window};
        body(show);
        return int(QDialog::Rejected);
    });
    output::runSlideshow(nullptr, descriptor, archive);
    QCOMPARE(dialogs.shown(), QStringList {descriptor.formName});
}

} // namespace

class TestSlideshow : public QObject {
    Q_OBJECT
    testing::TemporaryProgramFolder dir_;

    Archive western() const { return Archive::dvdCollection(storage::programPath("Western.dvd"), " Western "); }

private slots:
    void init() { dir_.clear(); }

    void opensMaximisedOnThePlaceholderWithTheTimerRunning()
    {
        const Archive archive = western();
        writeCards(archive, 1);
        writeSolidPhoto(archive, 1, red);
        runShow(dvdShow, archive, [&](Show& s) {
            QCOMPARE(s.window.objectName(), QStringLiteral("TfrmSlideshow_DVD"));
            QCOMPARE(s.window.windowTitle(), QStringLiteral(" Slide show collezione DVD"));
            QVERIFY(s.window.windowState() & Qt::WindowMaximized);
            QCOMPARE(s.child<QLabel>("lblNome")->text(), QStringLiteral("Western"));
            QCOMPARE(s.child<QLabel>("lblFile")->text(), archive.path);
            QVERIFY(s.child<QLabel>("lblNome")->isHidden() && s.child<QLabel>("lblFile")->isHidden());
            QVERIFY(s.child<QWidget>("imgBianco")->isHidden() && s.child<QWidget>("cmdAvanti")->isHidden());

            QCOMPARE(s.position(), QString());
            QVERIFY(!s.placeholder().isNull());
            QVERIFY(s.showsPlaceholder());
            QVERIFY(s.timer()->isActive());
            QCOMPARE(s.timer()->interval(), 6000);

            // The picture area is the screen less 60 x 90, centred in the window.
            const QSize screen = s.window.screen()->geometry().size();
            auto* panel = s.child<QWidget>("panContainer");
            QCOMPARE(panel->size(), screen - QSize(60, 90));
            QCOMPARE(s.picture()->geometry(), QRect(QPoint(0, 0), panel->size()));
            QCOMPARE(panel->geometry().center(), s.window.rect().center());
            // The placeholder keeps its proportions inside the area.
            const QSize art = s.placeholder().size();
            QVERIFY(art.width() == panel->width() || art.height() == panel->height());
            QVERIFY(qAbs(art.width() * 409 - art.height() * 307) < 409 + 307);

            // Steel blue at the top fading to white at the bottom, around the panel.
            const QImage look = s.window.grab().toImage();
            QVERIFY(near(look.pixelColor(look.width() / 2, 2), QColor(0x46, 0x82, 0xB4)));
            QVERIFY(look.pixelColor(look.width() / 2, look.height() - 2).lightness() > 240);
        });
    }

    // Actors: the first tick shows card 1, the wrap tick keeps it, the third tick
    // shows it again; the window never decodes anything on the wrap tick.
    void oneCardIsKeptThroughTheWrapTick()
    {
        const Archive archive = Archive::actors();
        writeCards(archive, 1);
        writeSolidPhoto(archive, 1, green);
        runShow(actorShow, archive, [&](Show& s) {
            QCOMPARE(s.window.objectName(), QStringLiteral("TfrmSlideshow_Anagrafica"));
            QVERIFY(!s.child<QLabel>("lblNome"));
            QVERIFY(s.stepAndWait());
            QCOMPARE(s.position(), QStringLiteral("1"));
            QCOMPARE(s.lastShown(), 1);
            QVERIFY(near(s.centre(), green));

            s.step();
            QCOMPARE(s.position(), QStringLiteral("0"));
            QVERIFY(!s.shown.wait(300));
            QVERIFY(near(s.centre(), green));

            QVERIFY(s.stepAndWait());
            QCOMPARE(s.position(), QStringLiteral("1"));
            QCOMPARE(s.shown.size(), 2);
            QVERIFY(near(s.centre(), green));
            QVERIFY(s.timer()->isActive());
        });
    }

    void cardsWithoutAReadablePhotoShowThePlaceholder_data()
    {
        QTest::addColumn<QByteArray>("middlePhoto");
        QTest::newRow("no photo file") << QByteArray();
        QTest::newRow("not a picture") << QByteArray("questa non è una foto");
        QTest::newRow("empty file") << QByteArray("");
    }

    void cardsWithoutAReadablePhotoShowThePlaceholder()
    {
        QFETCH(QByteArray, middlePhoto);
        const Archive archive = Archive::directors();
        writeCards(archive, 3);
        writeSolidPhoto(archive, 1, red);
        writeSolidPhoto(archive, 3, blue);
        if (!middlePhoto.isNull()) {
            QFile bad(archive.photos.path(2));
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write(middlePhoto);
        }
        testing::ScriptedMessages messages;
        runShow(actorShow, archive, [&](Show& s) {
            QVERIFY(s.stepAndWait());
            QVERIFY(near(s.centre(), red));
            QVERIFY(s.stepAndWait());
            QCOMPARE(s.position(), QStringLiteral("2"));
            QCOMPARE(s.shown.last().at(1).toBool(), true);
            QVERIFY(s.showsPlaceholder());
            QVERIFY(s.stepAndWait());
            QCOMPARE(s.lastShown(), 3);
            QVERIFY(near(s.centre(), blue));
            s.step(); // wrap
            QCOMPARE(s.position(), QStringLiteral("0"));
            QVERIFY(s.stepAndWait());
            QCOMPARE(s.lastShown(), 1);
            QVERIFY(near(s.centre(), red));
        });
        QCOMPARE(messages.count(), 0); // a missing photo is never reported
    }

    void emptyArchiveSaysSoAndCloses_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("empty file") << QByteArray("");
        QTest::newRow("less than one card") << QByteArray(100, 'x');
    }

    void emptyArchiveSaysSoAndCloses()
    {
        QFETCH(QByteArray, content);
        const Archive archive = western();
        if (!content.isNull()) {
            QFile file(archive.path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        testing::ScriptedMessages messages;
        runShow(dvdShow, archive, [&](Show& s) {
            s.step();
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.lastKind(), ui::MessageKind::Information);
            QCOMPARE(messages.lastText(), QStringLiteral("L'archivio non contiene nessuna scheda."));
            QVERIFY(!s.window.isVisible());
            QVERIFY(!s.timer()->isActive());
            QCOMPARE(s.position(), QString());
            QVERIFY(s.showsPlaceholder());
        });
        // The show only reads: a missing archive is not created, an existing one
        // is left as it was.
        QCOMPARE(QFileInfo::exists(archive.path), !content.isNull());
        if (!content.isNull()) {
            QFile file(archive.path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
    }

    // An archive that cannot be opened: the access error once, then the timer
    // stops and the window closes, so no box comes back at the next tick.
    void unreadableArchiveReportsOnceAndEnds()
    {
        const Archive archive = western();
        QVERIFY(QDir().mkpath(archive.path)); // a folder where the file should be
        writeSolidPhoto(archive, 1, blue);
        testing::ScriptedMessages messages;
        runShow(dvdShow, archive, [&](Show& s) {
            s.step();
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.lastKind(), ui::MessageKind::Error);
            QCOMPARE(messages.lastText(),
                     QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                                    "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                                    "installazione del programma."));
            QCOMPARE(messages.lastText(), storage::messages::accessError());
            QVERIFY(!s.timer()->isActive());
            QVERIFY(!s.window.isVisible());
            QVERIFY(s.showsPlaceholder());
            QCOMPARE(s.position(), QString());
            s.step(); // a tick already queued changes nothing
            QCOMPARE(messages.count(), 1);
        });
    }

    void archivePermissions_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("read-only archive") << true;
        QTest::newRow("archive without permissions") << false;
    }

    // The show only reads its archive: a read-only one is shown; one that cannot
    // be opened at all gives the access error once.
    void archivePermissions()
    {
        QFETCH(bool, readable);
        const Archive archive = Archive::actors();
        writeCards(archive, 2);
        writeSolidPhoto(archive, 1, green);
        testsupport::openToEveryone(dir_.path());
        std::optional<testsupport::UnreadableFile> unreadable;
        if (readable) {
            QVERIFY(QFile::setPermissions(archive.path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else {
            unreadable.emplace(archive.path);
            QVERIFY(unreadable->made());
        }
        RUN_UNPRIVILEGED([&]() -> QString {
            testing::ScriptedMessages messages;
            testing::ScriptedDialogs dialogs;
            QString report;
            dialogs.next([&](QDialog& window) {
                // Nothing is painted in the forked child: the toolkit's image
                // threads stayed behind in the parent, and drawing a large
                // picture would wait for them for ever.
                window.setUpdatesEnabled(false);
                Show s {window};
                if (readable) {
                    if (!s.stepAndWait() || s.position() != QStringLiteral("1") || !near(s.centre(), green))
                        report = QStringLiteral("card 1 not shown, position \"%1\"").arg(s.position());
                    else if (!s.timer()->isActive())
                        report = QStringLiteral("the show stopped");
                } else {
                    s.step();
                    s.step();
                    if (s.timer()->isActive() || window.isVisible())
                        report = QStringLiteral("the show goes on after the access error");
                }
                return int(QDialog::Rejected);
            });
            output::runSlideshow(nullptr, actorShow, archive);
            QStringList asked;
            for (const ui::MessageRequest& m : messages.asked())
                asked << m.text;
            const QStringList wanted = readable ? QStringList {} : QStringList {storage::messages::accessError()};
            if (report.isEmpty() && asked != wanted)
                report = QStringLiteral("messages: ") + asked.join(QStringLiteral(" | "));
            return report;
        });
    }

    // Two collections side by side, with photos in the same folder: the show of
    // one reads its own file and its own photos only.
    void dvdShowKeepsToItsOwnCollection()
    {
        const Archive mine = western();
        const Archive other = Archive::dvdCollection(storage::programPath("Horror.dvd"), "Horror");
        const Archive prefix = Archive::dvdCollection(storage::programPath("West.dvd"), "West");
        writeCards(mine, 2);
        writeCards(other, 3);
        writeCards(prefix, 3);
        writeSolidPhoto(mine, 1, red);
        writeSolidPhoto(mine, 2, green);
        for (int n = 1; n <= 3; ++n) {
            writeSolidPhoto(other, n, blue);
            writeSolidPhoto(prefix, n, blue);
        }
        runShow(dvdShow, mine, [&](Show& s) {
            QVERIFY(s.stepAndWait());
            QVERIFY(near(s.centre(), red));
            QVERIFY(s.stepAndWait());
            QVERIFY(near(s.centre(), green));
            s.step();
            QCOMPARE(s.position(), QStringLiteral("0"));
            QVERIFY(s.stepAndWait());
            QCOMPARE(s.position(), QStringLiteral("1"));
            QVERIFY(near(s.centre(), red));
        });
    }

    void clickClosesBeforeTheFirstTick_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("picture") << QStringLiteral("imgFoto");
        QTest::newRow("panel") << QStringLiteral("panContainer");
    }

    void clickClosesBeforeTheFirstTick()
    {
        QFETCH(QString, target);
        const Archive archive = western();
        writeCards(archive, 2);
        writeSolidPhoto(archive, 1, red);
        testing::ScriptedMessages messages;
        runShow(dvdShow, archive, [&](Show& s) {
            QTest::mouseClick(s.window.findChild<QWidget*>(target), Qt::LeftButton, {}, QPoint(5, 5));
            QVERIFY(!s.window.isVisible());
            QVERIFY(!s.timer()->isActive());
            QVERIFY(s.showsPlaceholder());
            QCOMPARE(s.position(), QString());
        });
        QCOMPARE(messages.count(), 0);
    }

    // A photo still being decoded when the window closes, or when the next step
    // has asked for another, never reaches the screen.
    void onlyTheLatestDecodeIsShownAndNoneAfterClosing()
    {
        const Archive archive = western();
        writeCards(archive, 2);
        writeSolidPhoto(archive, 1, red, {1600, 1200});
        writeSolidPhoto(archive, 2, green);
        runShow(dvdShow, archive, [&](Show& s) {
            s.step();
            s.step(); // before card 1's picture is back
            QVERIFY(s.shown.wait(5000));
            QTest::qWait(200);
            QCOMPARE(s.shown.size(), 1);
            QCOMPARE(s.lastShown(), 2);
            QVERIFY(near(s.centre(), green));

            s.step(); // wrap
            s.step(); // card 1 again
            QCOMPARE(s.position(), QStringLiteral("1"));
            QTest::mouseClick(s.picture(), Qt::LeftButton);
            QVERIFY(!s.window.isVisible());
            QTest::qWait(300);
            QCOMPARE(s.shown.size(), 1);
            QVERIFY(near(s.centre(), green));
        });
    }

    void photosAreDecodedToFitTheScreen_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::newRow("landscape") << QSize(3000, 2000);
        QTest::newRow("portrait") << QSize(1200, 2400);
        QTest::newRow("small") << QSize(200, 100);
    }

    void photosAreDecodedToFitTheScreen()
    {
        QFETCH(QSize, photo);
        const Archive archive = western();
        writeCards(archive, 1);
        writeSolidPhoto(archive, 1, red, photo);
        runShow(dvdShow, archive, [&](Show& s) {
            QVERIFY(s.stepAndWait());
            const QSize area = s.picture()->size();
            const QSize got = s.picture()->image().size();
            if (photo.width() <= area.width() && photo.height() <= area.height()) {
                QCOMPARE(got, photo); // the frame scales it up when it paints
            } else {
                const QSize fitted = photo.scaled(area, Qt::KeepAspectRatio);
                QVERIFY2(qAbs(got.width() - fitted.width()) <= 1 && qAbs(got.height() - fitted.height()) <= 1,
                         qPrintable(QStringLiteral("%1x%2").arg(got.width()).arg(got.height())));
            }
            // Painted centred, with its proportions, as large as the area allows.
            const QRect drawn = ui::fitKeepingProportions(got, s.picture()->rect());
            QVERIFY(drawn.width() == area.width() || drawn.height() == area.height());
            QCOMPARE(drawn.center(), s.picture()->rect().center());
        });
    }

    // The timer drives the steps on its own (shortened here; six seconds in the program).
    void theTimerStepsTheShow()
    {
        const Archive archive = Archive::actors();
        writeCards(archive, 2);
        writeSolidPhoto(archive, 1, red);
        writeSolidPhoto(archive, 2, green);
        runShow(actorShow, archive, [&](Show& s) {
            s.timer()->setInterval(250); // long enough for each decode on a busy machine
            QTRY_VERIFY_WITH_TIMEOUT(s.shown.size() >= 3, 10000);
            QCOMPARE(s.shown.at(0).at(0).toLongLong(), 1);
            QCOMPARE(s.shown.at(1).at(0).toLongLong(), 2);
            QCOMPARE(s.shown.at(2).at(0).toLongLong(), 1);
        });
    }

    // A show for the eye: LUMIVO_SLIDESHOW_SHOTS=<folder> runs each show on a
    // 20-megapixel landscape photo, a portrait photo and a card without one, the
    // timer shortened, and saves a shot of the screen at every picture with the
    // time from the tick to the picture on screen.
    void screenshotsForTheEye_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("dvd") << 0;
        QTest::newRow("actors") << 1;
        QTest::newRow("directors") << 2;
    }

    void screenshotsForTheEye()
    {
        QFETCH(int, kind);
        const QString shots = qEnvironmentVariable("LUMIVO_SLIDESHOW_SHOTS");
        if (shots.isEmpty())
            QSKIP("set LUMIVO_SLIDESHOW_SHOTS to a folder to keep screenshots");
        QVERIFY(QDir().mkpath(shots));
        const Archive archive = kind == 0 ? western() : kind == 1 ? Archive::actors() : Archive::directors();
        const SlideshowDescriptor descriptor =
            kind == 0 ? dvdShow
            : kind == 1
                ? actorShow
                : SlideshowDescriptor {"TfrmSlideshow_Registi", " Slide show registi", ":/people/ritratto_regista.svg"};
        writeCards(archive, 3);
        QImage landscape(5472, 3648, QImage::Format_RGB32), portrait(1800, 2700, QImage::Format_RGB32);
        for (QImage* image : {&landscape, &portrait}) {
            QPainter painter(image);
            QLinearGradient g(0, 0, image->width(), image->height());
            g.setColorAt(0, QColor(240, 180, 40));
            g.setColorAt(1, QColor(120, 20, 90));
            painter.fillRect(image->rect(), g);
            painter.setPen(QPen(Qt::white, image->width() / 100));
            painter.drawRect(image->rect().adjusted(20, 20, -20, -20));
            painter.drawEllipse(image->rect().center(), image->width() / 4, image->width() / 4);
        }
        QVERIFY(storage::writePhoto(archive.photos.path(1), landscape));
        QVERIFY(storage::writePhoto(archive.photos.path(2), portrait));
        const QString prefix = shots + QLatin1Char('/') + QTest::currentDataTag();
        runShow(descriptor, archive, [&](Show& s) {
            QTest::qWait(300);
            s.window.screen()->grabWindow(0).save(prefix + "_0_placeholder.png");
            QElapsedTimer sinceTick;
            QStringList log;
            int shot = 0;
            QObject::connect(s.timer(), &QTimer::timeout, &s.window, [&] { sinceTick.start(); });
            s.timer()->setInterval(900);
            while (shot < 4) {
                if (!s.shown.wait(5000))
                    break;
                log << QStringLiteral("card %1 on screen %2 ms after its tick")
                           .arg(s.lastShown())
                           .arg(sinceTick.elapsed());
                s.window.repaint();
                s.window.screen()->grabWindow(0).save(
                    QStringLiteral("%1_%2_card%3.png").arg(prefix).arg(++shot).arg(s.lastShown()));
            }
            QCOMPARE(shot, 4);
            QFile report(prefix + "_timings.txt");
            QVERIFY(report.open(QIODevice::WriteOnly));
            report.write(log.join('\n').toUtf8());
        });
    }
    // The show waits while a message box is open: the timer is stopped before
    // the box appears, so no tick comes under it (read from the timer's state).
    void timerIsStoppedUnderAMessageBox_data()
    {
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("empty archive") << false;
        QTest::newRow("unreadable archive") << true;
    }

    void timerIsStoppedUnderAMessageBox()
    {
        QFETCH(bool, unreadable);
        const Archive archive = western();
        if (unreadable)
            QVERIFY(QDir().mkpath(archive.path)); // a folder where the file should be
        testing::ScriptedMessages messages;
        QTimer* timer = nullptr;
        QList<bool> runningUnderBox;
        const ui::Messages::Responder scripted = ui::Messages::responder();
        ui::Messages::setResponder([&](const ui::MessageRequest& request) {
            runningUnderBox.append(timer && timer->isActive());
            return scripted(request);
        });
        const auto restore = qScopeGuard([&] { ui::Messages::setResponder(scripted); });
        runShow(dvdShow, archive, [&](Show& s) {
            timer = s.timer();
            QVERIFY(timer->isActive());
            s.step();
        });
        QCOMPARE(messages.count(), 1);
        QCOMPARE(runningUnderBox, QList<bool> {false});
    }
};

QTEST_MAIN(TestSlideshow)
#include "test_slideshow.moc"
