// Photo files beside the archives: naming, the folder made on demand, JPEG at the
// picture's own size, and pictures that cannot be read.
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "support/FileSizeLimit.h"
#include "support/TemporaryProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace storage;

namespace {
QImage sample(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    return image;
}
} // namespace

class TestPhotos : public QObject {
    Q_OBJECT
    testing::TemporaryProgramFolder dir_;
    QString root() const { return dir_.path() + QLatin1Char('/'); }

private slots:
    void init() { dir_.clear(); }

    void namesFollowTheArchive()
    {
        const PhotoNaming dvd = PhotoNaming::dvdCollection(QStringLiteral("Western"));
        QCOMPARE(dvd.folderPath(), root() + QStringLiteral("Collezione_DVD/"));
        QCOMPARE(dvd.fileName(12), QStringLiteral("Western_Foto_12.jpg"));
        QCOMPARE(dvd.path(1), root() + QStringLiteral("Collezione_DVD/Western_Foto_1.jpg"));
        // " Western.dvd" is another file than "Western.dvd": its photos are its own.
        QCOMPARE(PhotoNaming::dvdCollection(QStringLiteral(" Western ")).fileName(1),
                 QStringLiteral(" Western _Foto_1.jpg"));
        // The longest name counts the UTF-8 bytes the file system sees.
        QCOMPARE(longestDvdPhotoNameBytes(QStringLiteral("Città")), 6 + 6 + 10 + 4);
        QCOMPARE(PhotoNaming::actors().path(3), root() + QStringLiteral("Anagrafica/Scheda_Attore_3.jpg"));
        QCOMPARE(PhotoNaming::directors().path(40), root() + QStringLiteral("Anagrafica/Scheda_Regista_40.jpg"));
    }

    void writesJpegAtThePicturesOwnSizeIntoAMissingFolder()
    {
        const QString p = PhotoNaming::dvdCollection(QStringLiteral("Western")).path(2);
        QVERIFY(!QDir(root() + QStringLiteral("Collezione_DVD")).exists());
        QVERIFY(writePhoto(p, sample(640, 360)));
        QImageReader reader(p);
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const std::optional<QImage> back = readPhoto(p);
        QVERIFY(back);
        QCOMPARE(back->size(), QSize(640, 360));
        const QColor centre = back->pixelColor(320, 180);
        QVERIFY(qAbs(centre.red() - 200) < 12 && centre.green() < 60);
        // Replaced whole, without asking.
        QVERIFY(writePhoto(p, sample(10, 20)));
        QCOMPARE(readPhoto(p)->size(), QSize(10, 20));
    }

    void transparentPartsBecomeWhite()
    {
        QImage clear(8, 8, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        const QString p = PhotoNaming::actors().path(1);
        QVERIFY(writePhoto(p, clear));
        QVERIFY(readPhoto(p)->pixelColor(4, 4).lightness() > 240);
    }

    void readingAMissingPhotoCreatesTheFolderAndGivesNothing()
    {
        const QString p = PhotoNaming::directors().path(5);
        QVERIFY(!readPhoto(p));
        QVERIFY(QFileInfo(root() + QStringLiteral("Anagrafica")).isDir());
    }

    void anUnreadablePhotoGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("non sono una foto");
        QTest::newRow("jpeg header only") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11);
    }
    void anUnreadablePhotoGivesNothing()
    {
        QFETCH(QByteArray, content);
        const QString p = PhotoNaming::actors().path(9);
        QDir().mkpath(PhotoNaming::actors().folderPath());
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        QVERIFY(!readPhoto(p));
    }

    void aPhotoThatCannotBeWrittenReportsFailure()
    {
        // The folder name is taken by a plain file: neither folder nor photo can be made.
        QFile blocker(root() + QStringLiteral("Anagrafica"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!writePhoto(PhotoNaming::actors().path(1), sample(4, 4)));
        QVERIFY(!readPhoto(PhotoNaming::actors().path(1)));
        QVERIFY(QFile::remove(blocker.fileName()));
        QVERIFY(!writePhoto(PhotoNaming::actors().path(1), QImage()));
    }

    void loadsPicturesByContent()
    {
        // A bitmap saved under a .jpg name is still read.
        const QString bmpAsJpg = root() + QStringLiteral("scelta.jpg");
        QVERIFY(sample(30, 20).save(bmpAsJpg, "BMP"));
        const std::optional<QImage> loaded = loadPictureFile(bmpAsJpg);
        QVERIFY(loaded);
        QCOMPARE(loaded->size(), QSize(30, 20));
        const QString text = root() + QStringLiteral("testo.bmp");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("BM but not really");
        f.close();
        QVERIFY(!loadPictureFile(text));
        QVERIFY(!loadPictureFile(root() + QStringLiteral("manca.jpg")));
        QVERIFY(!loadPictureFile(root()));
    }

    void aPhotoSavedToDiskIsAJpegUnderAJpegName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("jpg") << "copia.jpg"
                             << "copia.jpg";
        QTest::newRow("JPEG upper") << "copia.JPEG"
                                    << "copia.JPEG";
        QTest::newRow("dot inside a name") << "J.Lo"
                                           << "J.Lo.jpg";
        QTest::newRow("date with dots") << "Foto 12.03.2024"
                                        << "Foto 12.03.2024.jpg";
        QTest::newRow("bmp") << "copia.bmp"
                             << "copia.bmp.jpg";
        QTest::newRow("none") << "copia"
                              << "copia.jpg";
    }
    void aPhotoSavedToDiskIsAJpegUnderAJpegName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        const QString p = withJpegExtension(root() + chosen);
        QCOMPARE(p, root() + written);
        QVERIFY(writeJpegFile(p, sample(16, 9)));
        QImageReader reader(p);
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.read().size(), QSize(16, 9));
    }

    void aFailedWriteKeepsTheOldFile()
    {
        const QString p = root() + QStringLiteral("vecchia.jpg");
        QVERIFY(writeJpegFile(p, sample(5, 5)));
        const QByteArray before = [&p] {
            QFile f(p);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!writeJpegFile(p, QImage()));
        // A full disc: the new photo cannot be written whole, and the old one stays.
        const QString photo = PhotoNaming::actors().path(1);
        QVERIFY(writePhoto(photo, sample(6, 6)));
        QFile stored(photo);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray storedBefore = stored.readAll();
        stored.close();
        {
            FileSizeLimit noRoom;
            QVERIFY(!writePhoto(photo, sample(400, 400)));
            QVERIFY(!writeJpegFile(p, sample(400, 400)));
        }
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), storedBefore);
        QFile old(p);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), before);
        QCOMPARE(QDir(root() + QStringLiteral("Anagrafica")).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("Scheda_Attore_1.jpg")})); // no temporary file left behind
    }

    void theLongestAcceptedCollectionNamesReplaceTheirPhotos_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<qint64>("position");
        QTest::newRow("230 characters, ten-digit position") << QString(230, QLatin1Char('W')) << 9'999'999'999LL;
        QTest::newRow("235 characters, four-digit position") << QString(235, QLatin1Char('W')) << 1000LL;
        QTest::newRow("117 accented letters") << QString(117, QChar(0xE0)) << 1'234'567'890LL;
    }
    void theLongestAcceptedCollectionNamesReplaceTheirPhotos()
    {
        QFETCH(QString, collection);
        QFETCH(qint64, position);
        QVERIFY(longestDvdPhotoNameBytes(collection) <= maxFileNameBytes); // a name the program accepts
        const PhotoNaming naming = PhotoNaming::dvdCollection(collection);
        const QString p = naming.path(position);
        QVERIFY(writePhoto(p, sample(12, 8)));
        // Saving the card again replaces the photo written the first time.
        QVERIFY(writePhoto(p, sample(30, 20)));
        QCOMPARE(readPhoto(p)->size(), QSize(30, 20));
        QCOMPARE(QDir(naming.folderPath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList {naming.fileName(position)});
    }

    void aStoredPhotoSaysWhetherItIsThere()
    {
        const QString p = PhotoNaming::actors().path(7);
        StoredPhoto missing = readStoredPhoto(p);
        QVERIFY(!missing.present);
        QVERIFY(!missing.undecodable());
        QVERIFY(writePhoto(p, sample(8, 4)));
        const StoredPhoto good = readStoredPhoto(p);
        QVERIFY(good.present && !good.undecodable());
        QCOMPARE(good.picture.size(), QSize(8, 4));
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("non una foto");
        f.close();
        QVERIFY(readStoredPhoto(p).undecodable());
        QVERIFY(QFile::remove(p));
        QVERIFY(QFile::link(root() + QStringLiteral("altrove.jpg"), p)); // a dangling link is there too
        QVERIFY(readStoredPhoto(p).undecodable());
    }

    // A photo file that is a link to a file of the user's is replaced by the
    // photo: the user's file is never turned into a picture.
    void aPhotoLinkedOutsideIsReplacedNotWrittenThrough()
    {
        const QString own = root() + QStringLiteral("profilo.sh");
        QFile f(own);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("export PATH\n");
        f.close();
        const QString p = PhotoNaming::actors().path(3);
        QVERIFY(QDir().mkpath(QFileInfo(p).absolutePath()));
        QVERIFY(QFile::link(own, p));
        QVERIFY(writePhoto(p, sample(8, 4)));
        QVERIFY(!QFileInfo(p).isSymLink());
        QCOMPARE(readStoredPhoto(p).picture.size(), QSize(8, 4));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("export PATH\n"));
    }
};

QTEST_GUILESS_MAIN(TestPhotos)
#include "test_photos.moc"
