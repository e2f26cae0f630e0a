// The slide-show button of each card editor opens its own slide-show window on
// its own archive: the DVD editor hands over the open collection's name and file
// (trimmed), the person editors their fixed archives.
#include "dvd/DVD.h"
#include "people/Anagrafica.h"
#include "people/Registi.h"
#include "storage/CardLayouts.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordFile.h"
#include "support/Bytes.h"
#include "support/ScriptedSeams.h"
#include "support/TemporaryProgramFolder.h"
#include "ui/PictureButton.h"
#include "ui/PictureFrame.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

using testing::writeCards;

// A failed QVERIFY returns from this helper only. The test is marked as failed, but the calling
// function carries on with its next line.
void writePhoto(const QString& path, QColor colour)
{
    QImage photo(200, 150, QImage::Format_RGB32);
    photo.fill(colour);
    QVERIFY(storage::writePhoto(path, photo));
}

} // namespace

// The rows share the one dir_ member, so files written for one row are still there for the next.
// They don't collide because each row names an archive and a photo of its own.
class TestSlideshowButtons : public QObject {
    Q_OBJECT
    testing::TemporaryProgramFolder dir_;

private slots:
    // The editor value picks the branch that builds the form. The captions are compared whole, so
    // their leading blank counts. Each photo name ends in _1 because the archive gets a single
    // card.
    void eachEditorShowsItsOwnArchive_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("photo");
        QTest::newRow("dvd") << "TfrmDVD"
                             << "TfrmSlideshow_DVD"
                             << " Slide show collezione DVD"
                             << "Western.dvd"
                             << "Collezione_DVD/Western_Foto_1.jpg";
        QTest::newRow("actors") << "TfrmAnagrafica"
                                << "TfrmSlideshow_Anagrafica"
                                << " Slide show attori"
                                << "Archivio_Attori.pro"
                                << "Anagrafica/Scheda_Attore_1.jpg";
        QTest::newRow("directors") << "TfrmRegisti"
                                   << "TfrmSlideshow_Registi"
                                   << " Slide show registi"
                                   << "Archivio_Registi.pro"
                                   << "Anagrafica/Scheda_Regista_1.jpg";
    }

    void eachEditorShowsItsOwnArchive()
    {
        QFETCH(QString, editor);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QString, archive);
        QFETCH(QString, photo);

        std::unique_ptr<editor::CardEditor> form;
        if (editor == "TfrmDVD") {
            form = std::make_unique<TfrmDVD>();
            // The blanks around the path are deliberate: the slide show must report the same path
            // without them, which shows that the editor trims it before handing it over.
            form->label("lblFile")->setText("  " + storage::programPath(archive) + " ");
            form->label("lblNome")->setText("Western"); // the name exactly as the file carries it
            writeCards(storage::programPath(archive), storage::dvdCardLayout(), 1);
        } else {
            // The first branch is converted to the base pointer by hand, because unique_ptrs to
            // two sibling classes have no common type for the conditional operator.
            form = editor == "TfrmAnagrafica" ? std::unique_ptr<editor::CardEditor>(std::make_unique<TfrmAnagrafica>())
                                              : std::make_unique<TfrmRegisti>();
            writeCards(storage::programPath(archive), storage::personCardLayout(), 1);
        }
        writePhoto(storage::programPath(photo), QColor(30, 200, 40));
        form->show();

        testing::ScriptedDialogs dialogs;
        // The script has to be queued before the click on cmdSlideshow that opens the window.
        dialogs.next([&](QDialog& show) {
            // On failure the QtTest macros leave with a plain return, which a lambda returning int
            // can't contain. This inner void lambda takes that return, so the outer one still
            // answers Rejected.
            [&] {
                QCOMPARE(show.windowTitle(), caption);
                QCOMPARE(show.parentWidget(), form.get());
                if (editor == "TfrmDVD") {
                    QCOMPARE(show.findChild<QLabel*>("lblNome")->text(), QStringLiteral("Western"));
                    QCOMPARE(show.findChild<QLabel*>("lblFile")->text(), storage::programPath(archive));
                }
                // The signal is named as a string and looked up at run time, since show is known
                // here only as a QDialog.
                QSignalSpy shown(&show, SIGNAL(pictureShown(qint64, bool)));
                show.findChild<QAbstractButton*>("cmdAvanti")->click();
                // wait() counts only signals that arrive after it starts, so the picture must be
                // announced from the event loop, not during the click.
                QVERIFY(shown.wait(5000));
                QCOMPARE(shown.last().at(1).toBool(), false); // the card's own photo, not the placeholder
                const QImage shownPicture = show.findChild<ui::PictureFrame*>("imgFoto")->image();
                // The photo was filled with green 200; the limit of 150 leaves room for small
                // colour changes from saving and scaling.
                QVERIFY(shownPicture.pixelColor(shownPicture.rect().center()).green() > 150);
            }();
            return int(QDialog::Rejected);
        });
        form->button("cmdSlideshow")->click();
        // Comparing the whole list also catches a click that opened nothing, in which case the
        // checks in the script would never have run.
        QCOMPARE(dialogs.shown(), QStringList {window});
    }
};

QTEST_MAIN(TestSlideshowButtons)
#include "test_slideshow_buttons.moc"
