// Photo files beside the archives: naming, the folder made on demand, JPEG at the
// picture's own size, pictures that cannot be read, and pictures chosen by the
// user that are loaded scaled down or refused as too large.
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "support/FileSizeLimit.h"
#include "support/Links.h"
#include "support/TemporaryProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace storage;

namespace {
QImage sample(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    return image;
}

void appendBig16(QByteArray& bytes, int value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

void appendBig32(QByteArray& bytes, quint32 value)
{
    appendBig16(bytes, int(value >> 16));
    appendBig16(bytes, int(value & 0xFFFF));
}

// A colour JPEG of flat mid grey, written without an encoder, so that a
// picture of 200 megapixels costs a megabyte and no time: every coefficient is
// zero, and both Huffman tables hold one symbol whose code is a single 0 bit,
// so the scan is zero bytes only. Luminance is sampled 2x2, as a camera does.
QByteArray flatGreyJpeg(int w, int h)
{
    QByteArray b("\xFF\xD8", 2);
    b.append("\xFF\xDB", 2); // one quantisation table, all ones
    appendBig16(b, 67);
    b.append(char(0));
    b.append(QByteArray(64, char(1)));
    b.append("\xFF\xC0", 2); // baseline frame: Y 2x2, Cb and Cr 1x1
    appendBig16(b, 17);
    b.append(char(8));
    appendBig16(b, h);
    appendBig16(b, w);
    b.append("\x03\x01\x22\x00\x02\x11\x00\x03\x11\x00", 10);
    for (const char tableClass : {char(0x00), char(0x10)}) { // DC 0, AC 0: the symbol 0 (EOB for AC)
        b.append("\xFF\xC4", 2);
        appendBig16(b, 20);
        b.append(tableClass);
        b.append(char(1));
        b.append(QByteArray(15, char(0)));
        b.append(char(0));
    }
    b.append("\xFF\xDA", 2);
    appendBig16(b, 12);
    b.append("\x03\x01\x00\x02\x00\x03\x00\x00\x3F\x00", 10);
    // Six blocks a 16x16 unit, each a DC code and an EOB of one bit each.
    const qint64 bits = qint64((w + 15) / 16) * ((h + 15) / 16) * 6 * 2;
    b.append(QByteArray(qsizetype((bits + 7) / 8), char(0)));
    b.append("\xFF\xD9", 2);
    return b;
}

// A BMP whose header claims w x h but that holds only a few bytes of pixels:
// the reader takes the size from the header and decodes what is there.
QByteArray bmpHeader(int w, int h, int bitsPerPixel)
{
    const quint32 palette = bitsPerPixel <= 8 ? 4u << bitsPerPixel : 0;
    const quint32 rowBytes = quint32((qint64(w) * bitsPerPixel + 31) / 32 * 4);
    QByteArray b(54, char(0));
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian(quint32(54 + palette + rowBytes * quint32(h)), b.data() + 2);
    qToLittleEndian(quint32(54 + palette), b.data() + 10);
    qToLittleEndian(quint32(40), b.data() + 14);
    qToLittleEndian(qint32(w), b.data() + 18);
    qToLittleEndian(qint32(h), b.data() + 22);
    qToLittleEndian(quint16(1), b.data() + 26);
    qToLittleEndian(quint16(bitsPerPixel), b.data() + 28);
    b.append(QByteArray(qsizetype(palette) + 64, char(0x40)));
    return b;
}

quint32 crc32(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendPngChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    appendBig32(png, quint32(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    png.append(typed);
    appendBig32(png, crc32(typed));
}

// An 8-bit grey PNG of w x h. Whole, it is black; otherwise its image data is
// a stub and only the header is good.
QByteArray greyPng(int w, int h, bool whole)
{
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray header;
    appendBig32(header, quint32(w));
    appendBig32(header, quint32(h));
    header.append("\x08\x00\x00\x00\x00", 5);
    appendPngChunk(png, "IHDR", header);
    // Each row is its filter byte (none) and w zero pixels; qCompress adds a
    // length of its own before the zlib stream.
    const QByteArray rows(whole ? qsizetype(h) * (w + 1) : 16, char(0));
    appendPngChunk(png, "IDAT", qCompress(rows, 1).mid(4));
    appendPngChunk(png, "IEND", {});
    return png;
}
} // namespace

class TestPhotos : public QObject {
    Q_OBJECT
    testing::TemporaryProgramFolder dir_;
    // Ends in a slash, as the folder paths from PhotoNaming do, so names can be appended directly.
    QString root() const { return dir_.path() + QLatin1Char('/'); }

private slots:
    void init() { dir_.clear(); }

    // The longest name is a sum of bytes: "Città" takes 6 in UTF-8 because à needs two, "_Foto_"
    // takes 6, a position of up to ten digits 10, and ".jpg" 4, which makes 26.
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
        {
            // The reader keeps the file open while it lives, and on Windows an
            // open file cannot be replaced.
            QImageReader reader(p);
            reader.setDecideFormatFromContent(true);
            QCOMPARE(reader.format(), QByteArray("jpeg"));
        }
        const std::optional<QImage> back = readPhoto(p);
        QVERIFY(back);
        QCOMPARE(back->size(), QSize(640, 360));
        const QColor centre = back->pixelColor(320, 180);
        QVERIFY(qAbs(centre.red() - 200) < 12 && centre.green() < 60);
        // Replaced whole, without asking.
        QVERIFY(writePhoto(p, sample(10, 20)));
        QCOMPARE(readPhoto(p)->size(), QSize(10, 20));
    }

    // JPEG has no alpha channel, so the picture must be laid on a background before saving.
    // Qt::transparent is black with zero alpha, and merely dropping the alpha would give a black
    // photo.
    void transparentPartsBecomeWhite()
    {
        QImage clear(8, 8, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        const QString p = PhotoNaming::actors().path(1);
        QVERIFY(writePhoto(p, clear));
        // The bound is 240 and not 255 to leave room for compression loss.
        QVERIFY(readPhoto(p)->pixelColor(4, 4).lightness() > 240);
    }

    void readingAMissingPhotoCreatesTheFolderAndGivesNothing()
    {
        const QString p = PhotoNaming::directors().path(5);
        // Unlike reading a loans file, reading a photo has a side effect: its folder is created
        // even though there is nothing to read.
        QVERIFY(!readPhoto(p));
        QVERIFY(QFileInfo(root() + QStringLiteral("Anagrafica")).isDir());
    }

    void anUnreadablePhotoGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("non sono una foto");
        // The length 11 is given explicitly because the content holds zero bytes; without it the
        // array would end after the first four. The bytes start like a JPEG but carry no picture,
        // so recognising the format is not enough.
        QTest::newRow("jpeg header only") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11);
    }
    void anUnreadablePhotoGivesNothing()
    {
        QFETCH(QByteArray, content);
        const QString p = PhotoNaming::actors().path(9);
        // QFile::open does not create folders, so the folder has to be there before the damaged
        // photo can be placed in it.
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
        // Opening for writing is enough to create the empty file that occupies the folder's name.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!writePhoto(PhotoNaming::actors().path(1), sample(4, 4)));
        QVERIFY(!readPhoto(PhotoNaming::actors().path(1)));
        // With the blocker gone the folder can be made again, so the next failure is due to the
        // null image alone.
        QVERIFY(QFile::remove(blocker.fileName()));
        QVERIFY(!writePhoto(PhotoNaming::actors().path(1), QImage()));
    }

    void loadsPicturesByContent()
    {
        // A bitmap saved under a .jpg name is still read.
        const QString bmpAsJpg = root() + QStringLiteral("scelta.jpg");
        QVERIFY(sample(30, 20).save(bmpAsJpg, "BMP"));
        const PictureFile loaded = loadPictureFile(bmpAsJpg);
        QCOMPARE(loaded.result, PictureFile::Result::Loaded);
        QCOMPARE(loaded.picture.size(), QSize(30, 20));
        const QString text = root() + QStringLiteral("testo.bmp");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("BM but not really");
        f.close();
        for (const QString& unreadable : {text, root() + QStringLiteral("manca.jpg"), root()}) {
            const PictureFile refused = loadPictureFile(unreadable);
            QCOMPARE(refused.result, PictureFile::Result::Unreadable);
            QVERIFY(refused.picture.isNull());
        }
    }

    // A JPEG is scaled while it is decoded, so one of 200 megapixels loads; any
    // other kind is decoded whole and loads while that fits 256 MiB at four
    // bytes a pixel. What loads is at most 4096 pixels on its longest side.
    void largePicturesLoadScaledDownOrAreTooLarge_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("loaded"); // empty: too large
        QTest::newRow("camera photo, JPEG") << "jpeg" << QSize(8000, 6000) << QSize(4096, 3072);
        QTest::newRow("JPEG of 200 megapixels") << "jpeg" << QSize(16000, 12500) << QSize(4096, 3200);
        QTest::newRow("JPEG a row past 200 megapixels") << "jpeg" << QSize(16000, 12501) << QSize();
        QTest::newRow("JPEG 4096 wide keeps its size") << "jpeg" << QSize(4096, 3000) << QSize(4096, 3000);
        QTest::newRow("tall JPEG") << "jpeg" << QSize(3000, 9000) << QSize(1365, 4096);
        QTest::newRow("BMP of 256 MiB") << "bmp24" << QSize(8192, 8192) << QSize(4096, 4096);
        QTest::newRow("BMP a row past 256 MiB") << "bmp24" << QSize(8192, 8193) << QSize();
        QTest::newRow("8-bit BMP counted at four bytes a pixel") << "bmp8" << QSize(8192, 8193) << QSize();
        QTest::newRow("grey PNG of 256 MiB at four bytes a pixel") << "png" << QSize(8192, 8192) << QSize(4096, 4096);
        QTest::newRow("grey PNG a row past") << "png" << QSize(8192, 8193) << QSize();
        QTest::newRow("BMP of 1 GiB") << "bmp24" << QSize(16384, 16384) << QSize();
    }
    void largePicturesLoadScaledDownOrAreTooLarge()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        QFETCH(QSize, loaded);
        const bool loads = loaded.isValid();
        QByteArray bytes;
        if (kind == QLatin1String("jpeg"))
            bytes = flatGreyJpeg(size.width(), size.height());
        else if (kind == QLatin1String("png"))
            bytes = greyPng(size.width(), size.height(), loads); // a refusal needs only the header
        else
            bytes = bmpHeader(size.width(), size.height(), kind == QLatin1String("bmp8") ? 8 : 24);
        const QString p = root() + QStringLiteral("scelta");
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();

        const PictureFile picture = loadPictureFile(p);
        if (!loads) {
            QCOMPARE(picture.result, PictureFile::Result::TooLarge);
            QVERIFY(picture.picture.isNull());
            return;
        }
        QCOMPARE(picture.result, PictureFile::Result::Loaded);
        QCOMPARE(picture.picture.size(), loaded);
        if (kind == QLatin1String("jpeg")) { // decoded, not just sized
            const QColor middle = picture.picture.pixelColor(loaded.width() / 2, loaded.height() / 2);
            QVERIFY2(qAbs(middle.red() - 128) < 4 && qAbs(middle.blue() - 128) < 4, qPrintable(middle.name()));
        }
    }

    // An ending that is not a JPEG one is kept and .jpg is added after it. Replacing it would turn
    // "J.Lo" into "J.jpg" and cut the year off "Foto 12.03.2024".
    void aPhotoSavedToDiskIsAJpegUnderAJpegName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("jpg") << "copia.jpg"
                             << "copia.jpg";
        // The comparison ignores case, and the user's own spelling of the extension is kept.
        QTest::newRow("JPEG upper") << "copia.JPEG"
                                    << "copia.JPEG";
        QTest::newRow("dot inside a name") << "J.Lo"
                                           << "J.Lo.jpg";
        QTest::newRow("date with dots") << "Foto 12.03.2024"
                                        << "Foto 12.03.2024.jpg";
        // The content will be JPEG whatever was typed, so a .bmp name cannot stay as it is.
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
        SKIP_UNLESS_FILE_SIZE_LIMIT();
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

    // Counted as in namesFollowTheArchive, the longest names come to 230 + 20 = 250, 235 + 20 =
    // 255 and 117 * 2 + 20 = 254 bytes. The accented row shows that bytes matter, not characters.
    // The LL suffix matters too, since Qt Test insists that a value has exactly the type of its
    // column.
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
        // Guards the data itself: a name over the limit would make the rest of the test
        // meaningless.
        QVERIFY(longestDvdPhotoNameBytes(collection) <= maxFileNameBytes); // a name the program accepts
        const PhotoNaming naming = PhotoNaming::dvdCollection(collection);
        const QString p = naming.path(position);
        QVERIFY(writePhoto(p, sample(12, 8)));
        // Saving the card again replaces the photo written the first time.
        QVERIFY(writePhoto(p, sample(30, 20)));
        QCOMPARE(readPhoto(p)->size(), QSize(30, 20));
        // One file with the expected name: the second save left neither a duplicate nor a
        // temporary file.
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
        MAKE_LINK(root() + QStringLiteral("altrove.jpg"), p); // a dangling link is there too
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
        MAKE_LINK(own, p);
        QVERIFY(writePhoto(p, sample(8, 4)));
        QVERIFY(!QFileInfo(p).isSymLink());
        QCOMPARE(readStoredPhoto(p).picture.size(), QSize(8, 4));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("export PATH\n"));
    }
};

QTEST_GUILESS_MAIN(TestPhotos)
#include "test_photos.moc"
