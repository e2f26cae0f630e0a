// Every artwork the program draws, at every size it draws it, is in the list of
// sizes that the build draws into pixels (resources/artwork-sizes.txt): a build
// without an SVG renderer draws its artwork from those pixels alone, and a size
// left out of the list comes out resampled. Every window of the program is
// built and shown and every dialog opened once, on a 1920 x 1080 screen (the
// slide shows' placeholders take the screen), and every picture of each is
// painted, shown or hidden, while the artwork asked for is recorded.
//
// LUMIVO_ARTWORK_SIZES_OUT=<file> writes what was drawn there, one
// path|width|height a line, from which the list is made again.
#include "dvd/ApriDVD.h"
#include "dvd/CreaDVD.h"
#include "dvd/DVD.h"
#include "people/Anagrafica.h"
#include "people/Registi.h"
#include "shell/Avvio.h"
#include "shell/CambiaPassword.h"
#include "shell/Password.h"
#include "shell/WindowSet.h"
#include "storage/Archive.h"
#include "storage/CardLayouts.h"
#include "storage/Loans.h"
#include "storage/ProgramFolder.h"
#include "support/Bytes.h"
#include "support/LoanMaker.h"
#include "support/ScriptedSeams.h"
#include "support/TemporaryProgramFolder.h"
#include "ui/Dialogs.h"
#include "ui/PictureButton.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString collection = QStringLiteral("Western");

QString line(const ui::ArtworkRequest& request)
{
    return QStringLiteral("%1|%2|%3").arg(request.artwork.mid(2)).arg(request.size.width()).arg(request.size.height());
}

// The list as the build reads it (cmake/Artwork.cmake), as path|width|height.
QSet<QString> listedSizes()
{
    QFile file(QStringLiteral(":/artwork-sizes.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QSet<QString> listed;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty() || entry.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = entry.split(QLatin1Char('|'));
        listed.insert(fields.mid(0, 3).join(QLatin1Char('|')));
    }
    return listed;
}

// Paints the window as the screen shows it, then each of its pictures on its
// own, hidden ones too (a panel that only some moments show), except one that
// was never given a size: it is never on screen (the slide show's hidden
// button, clicked by its timer).
void paintEveryPicture(QWidget& window)
{
    window.grab();
    const QList<QWidget*> widgets = window.findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if ((!qobject_cast<ui::Picture*>(w) && !qobject_cast<ui::PictureButton*>(w)) || w->size().isEmpty()
            || (!w->isVisible() && !w->testAttribute(Qt::WA_Resized)))
            continue;
        QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    }
}

void show(QWidget& window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    paintEveryPicture(window);
}

// A click as the user gives it, on a control that opens a dialog.
void click(QWidget& window, const char* control)
{
    auto* target = window.findChild<QWidget*>(QLatin1String(control));
    QVERIFY2(target, qPrintable(window.objectName() + QLatin1Char('.') + QLatin1String(control)));
    QTest::mouseClick(target, Qt::LeftButton);
}

// Every dialog of an editor's tool bar and photo column.
void openEditorDialogs(editor::CardEditor& editor)
{
    for (const char* control :
         {"cmdTrova", "cmdFile", "cmdAnteprima", "cmdStampa", "cmdEsporta", "cmdSlideshow", "cmdGuida", "btnZoomFoto"})
        click(editor, control);
}

} // namespace

class TestArtworkSizes : public QObject {
    Q_OBJECT
    testing::TemporaryProgramFolder dir_;

private slots:
    void everyArtworkIsDrawnAtASizeTheBuildDraws()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080));
        const QString archive = dir_.filePath(collection + QStringLiteral(".dvd"));
        testing::writeCards(archive, storage::dvdCardLayout(), 1, [](storage::Record& card, int) {
            card.setValue(QStringLiteral("txtTitolo"), QStringLiteral("Ombre rosse"));
        });
        QVERIFY(storage::appendLoan(storage::loansPath(archive),
                                    testing::loan(1, QStringLiteral("Zeno"), QStringLiteral("01/01/2026")))
                    .ok);
        for (const storage::Archive& people : {storage::Archive::actors(), storage::Archive::directors()})
            testing::writeCards(people, 1, [](storage::Record& card, int) {
                card.setValue(QStringLiteral("txtNome"), QStringLiteral("John Wayne"));
            });

        testing::ScriptedMessages messages;
        testing::ScriptedFileDialogs files;
        testing::ScriptedOpener opener;
        QStringList dialogs;
        const ui::Dialogs::Responder previous = ui::Dialogs::responder();
        ui::Dialogs::setResponder([&dialogs](QDialog& d) {
            dialogs.append(d.objectName());
            paintEveryPicture(d);
            return int(QDialog::Rejected);
        });
        ui::recordArtworkRequests(true);
        {
            WindowSet windows;
            windows.setEnder([] {});
            show(*windows.password());
            show(*windows.cambiaPassword());
            TfrmAvvio& hub = *windows.avvio();
            show(hub);
            for (const char* control : {"imgInfo", "imgCrediti", "imgGuida"})
                click(hub, control);
            for (QWidget* collections : std::initializer_list<QWidget*> {windows.creaDVD(), windows.apriDVD()}) {
                show(*collections);
                click(*collections, "imgGuida");
            }

            TfrmDVD& dvd = *windows.dvd();
            show(dvd);
            dvd.openCollection(archive, collection);
            dvd.button(QStringLiteral("cmdPrimo"))->click();
            QCOMPARE(dvd.positionLabel()->text(), QStringLiteral("1"));
            openEditorDialogs(dvd);
            for (const char* control : {"cmdPrestito", "btnPrestiti", "impRegista", "impAttore", "btnCollezione"})
                click(dvd, control);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("TfrmCollezione"))
                    click(*w, "btnStatistiche");

            for (editor::CardEditor* person :
                 std::initializer_list<editor::CardEditor*> {windows.anagrafica(), windows.registi()}) {
                show(*person);
                person->button(QStringLiteral("cmdPrimo"))->click();
                QCOMPARE(person->positionLabel()->text(), QStringLiteral("1"));
                openEditorDialogs(*person);
                click(*person, "btnFilmografia");
                click(*person, "btnCollezione");
            }
            // The windows of the whole archives are no dialogs: they stay open until closed.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName().startsWith(QLatin1String("TfrmCollezione"))
                    || w->objectName().endsWith(QLatin1String("Schede")))
                    w->close();
        }
        const QList<ui::ArtworkRequest> drawn = ui::artworkRequests();
        ui::recordArtworkRequests(false);
        ui::Dialogs::setResponder(previous);

        // Every dialog of the program was opened, so its artwork was asked for.
        const QStringList everyDialog {
            QStringLiteral("TfrmAllegaCartella"),
            QStringLiteral("TfrmAnteprimaAnagrafica"),
            QStringLiteral("TfrmAnteprimaDVD"),
            QStringLiteral("TfrmAnteprimaRegisti"),
            QStringLiteral("TfrmExpAnagrafica"),
            QStringLiteral("TfrmExpDVD"),
            QStringLiteral("TfrmExpRegisti"),
            QStringLiteral("TfrmFilmografiaAttori"),
            QStringLiteral("TfrmFilmografiaRegisti"),
            QStringLiteral("TfrmGuida"),
            QStringLiteral("TfrmInfo"),
            QStringLiteral("TfrmPrestitiInCorso"),
            QStringLiteral("TfrmPrestito"),
            QStringLiteral("TfrmSlideshow_Anagrafica"),
            QStringLiteral("TfrmSlideshow_DVD"),
            QStringLiteral("TfrmSlideshow_Registi"),
            QStringLiteral("TfrmSplash"),
            QStringLiteral("TfrmStampaAnagrafica"),
            QStringLiteral("TfrmStampaDVD"),
            QStringLiteral("TfrmStampaRegisti"),
            QStringLiteral("TfrmStatistiche"),
            QStringLiteral("TfrmTrovaAnagrafica"),
            QStringLiteral("TfrmTrovaDVD"),
            QStringLiteral("TfrmTrovaRegisti"),
            QStringLiteral("TfrmZoom"),
        };
        QStringList opened(QSet<QString>(dialogs.begin(), dialogs.end()).values());
        opened.sort();
        QCOMPARE(opened, everyDialog);

        QStringList drawnLines;
        for (const ui::ArtworkRequest& request : drawn)
            drawnLines.append(line(request));
        drawnLines.sort();
        if (const QString out = qEnvironmentVariable("LUMIVO_ARTWORK_SIZES_OUT"); !out.isEmpty()) {
            QFile file(out);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
            file.write(drawnLines.join(QLatin1Char('\n')).toUtf8() + '\n');
        }

        const QSet<QString> listed = listedSizes();
        QVERIFY(!listed.isEmpty());
        QStringList missing;
        for (const QString& entry : drawnLines)
            if (!listed.contains(entry))
                missing.append(entry);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("drawn, not in resources/artwork-sizes.txt:\n")
                                               + missing.join(QLatin1Char('\n'))));
        // Nor does the list hold what no window draws: the build would draw it for nothing.
        QStringList unused;
        for (const QString& entry : listed)
            if (!drawnLines.contains(entry))
                unused.append(entry);
        unused.sort();
        QVERIFY2(unused.isEmpty(), qPrintable(QStringLiteral("in resources/artwork-sizes.txt, drawn by no window:\n")
                                              + unused.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char** argv)
{
    // One screen of 1920 x 1080 at one device pixel per pixel.
    QTemporaryDir config;
    const QString screens = config.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [{"name": "Schermo", "x": 0, "y": 0, "width": 1920, "height": 1080,
                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
               < 0)
        return 1;
    file.close();
    // The platform's arguments are split at every colon, and a Windows path
    // has one after its drive: the file is named from its own folder, which
    // is the current one only while the platform reads it.
    const QString before = QDir::currentPath();
    if (!QDir::setCurrent(config.path()))
        return 1;
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=screens.json"));
    QApplication app(argc, argv);
    QDir::setCurrent(before);
    TestArtworkSizes test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_artwork_sizes.moc"
