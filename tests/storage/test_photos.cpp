// Photo files beside the archives: naming, the folder made on demand, JPEG at the
// picture's own size, and pictures that cannot be read.
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"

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
    QTemporaryDir dir_;
    QString root() const { return dir_.path() + QLatin1Char('/'); }

private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        setProgramFolder(dir_.path());
        QDir(root() + QStringLiteral("Collezione_DVD")).removeRecursively();
        QDir(root() + QStringLiteral("Anagrafica")).removeRecursively();
    }

    void namesFollowTheArchive()
    {
        const PhotoNaming dvd = PhotoNaming::dvdCollection(QStringLiteral(" Western "));
        QCOMPARE(dvd.folderPath(), root() + QStringLiteral("Collezione_DVD/"));
        QCOMPARE(dvd.fileName(12), QStringLiteral("Western_Foto_12.jpg"));
        QCOMPARE(dvd.path(1), root() + QStringLiteral("Collezione_DVD/Western_Foto_1.jpg"));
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

    void writesPictureFilesInTheFormatOfTheirExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("jpg") << QStringLiteral("copia.jpg") << QByteArray("jpeg");
        QTest::newRow("JPEG upper") << QStringLiteral("copia.JPEG") << QByteArray("jpeg");
        QTest::newRow("bmp") << QStringLiteral("copia.bmp") << QByteArray("bmp");
        QTest::newRow("png") << QStringLiteral("copia.png") << QByteArray("png");
    }
    void writesPictureFilesInTheFormatOfTheirExtension()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        const QString p = root() + name;
        QVERIFY(writePictureFile(p, sample(16, 9)));
        QImageReader reader(p);
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.read().size(), QSize(16, 9));
    }

    void refusesAnUnknownExtensionAndKeepsTheOldFile()
    {
        QVERIFY(!writePictureFile(root() + QStringLiteral("copia.xyz"), sample(4, 4)));
        QVERIFY(!QFile::exists(root() + QStringLiteral("copia.xyz")));
        const QString p = root() + QStringLiteral("vecchia.jpg");
        QVERIFY(writePictureFile(p, sample(5, 5)));
        QVERIFY(!writePictureFile(p, QImage())); // a failed write leaves the old picture
        QCOMPARE(loadPictureFile(p)->size(), QSize(5, 5));
    }
};

QTEST_MAIN(TestPhotos)
#include "test_photos.moc"
