// The thumbnails of the covers view: their size, when one is read back and when
// it is made again, what a photo that cannot be read or a damaged cache file
// gives, where the cache lies and whose it is, and that a thumbnail that cannot
// be kept is still given and leaves nothing behind.
#include "storage/Catalogue.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/ThumbnailCache.h"
#include "support/FileModes.h"
#include "support/FileSizeLimit.h"
#include "support/TemporaryProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <optional>

using namespace storage;

namespace {

// Runs the thumbnail cache on real files: a two-coloured photo is written with a chosen size and
// time, a thumbnail is asked for, and its halves are sampled to tell which photo it came from. The
// counters made() and fromCache() show whether it was built or read back, which the picture alone
// cannot. The program folder is a global setting that the photo and cache paths follow, so it must
// be chosen before they are asked for. The user's cache is removed before each test, so no
// thumbnail passes from one to the next.
const QSize box(150, 220);
const QColor red(220, 30, 30);
const QColor blue(30, 30, 220);

// A photo whose left half is `left` and right half `right`, so that a
// thumbnail shows whether it came from this photo, the right way round.
QImage halves(QSize size, QColor left, QColor right)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(left);
    for (int y = 0; y < size.height(); ++y) {
        // The cast holds only because Format_RGB32 stores each pixel as one 32-bit QRgb; a format
        // of another depth would need other code here.
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // In a picture 600 wide, columns 0 to 299 keep the fill and 300 to 599 take `right`.
        std::fill(row + size.width() / 2, row + size.width(), right.rgb());
    }
    return picture;
}

// Scaling and JPEG storage shift colours a little, so exact equality would fail. The margin cannot
// mix up the two test colours, whose red and blue channels differ by 190.
bool near(QColor got, QColor want)
{
    return qAbs(got.red() - want.red()) < 40 && qAbs(got.green() - want.green()) < 40
           && qAbs(got.blue() - want.blue()) < 40;
}

// The thumbnail shows `left` and `right` in its two halves.
bool shows(const QImage& thumbnail, QColor left, QColor right)
{
    // Samples the middle of each half, away from the seam where scaling blends the colours. In a
    // 146 by 220 thumbnail these are x = 36 and x = 109, at y = 110.
    const int y = thumbnail.height() / 2;
    return near(thumbnail.pixelColor(thumbnail.width() / 4, y), left)
           && near(thumbnail.pixelColor(thumbnail.width() * 3 / 4, y), right);
}

// The path is worked out at each call from the program folder then set. A test that switches
// folders must keep the earlier result if it still needs the first catalogue's photo.
QString photo(qint64 position = 1) { return PhotoNaming::dvdCollection(QStringLiteral("Western")).path(position); }

// Writes a photo at `path`, its file padded after the picture to `bytes` when
// given (decoders stop at the picture's end), with the modification time `time`.
void putPhoto(const QString& path, const QImage& picture, qint64 bytes = 0, const QDateTime& time = {})
{
    // A failed QVERIFY in a helper returns from the helper only: the failure is recorded, but the
    // calling test goes on.
    QVERIFY(writePhoto(path, picture));
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    if (bytes > 0) {
        // A picture already longer than `bytes` fails here; otherwise the padding length below
        // would be negative.
        QVERIFY(file.size() <= bytes);
        QCOMPARE(file.write(QByteArray(bytes - file.size(), char(0))), bytes - file.size());
    }
    if (!time.isValid())
        return;
    QVERIFY(file.flush()); // no write may follow the time
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(QFileInfo(path).lastModified(), time);
}

void putBytes(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // The file is closed when this object goes out of scope, so on return its size on disc is
    // final and callers can set its time afterwards.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The files of the cache folder now set, full paths.
QStringList cacheFiles()
{
    QStringList files;
    const QDir folder(thumbnailFolder());
    // Hidden and system files are listed too, so a stray leftover would upset the counts. Folders
    // are not, and a missing cache folder gives an empty list. QDir sorts by name, which lets two
    // results be compared as lists.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        files.append(folder.filePath(name));
    return files;
}

// Marked temporary files anywhere in `folder`.
QStringList temporariesIn(const QString& folder)
{
    QStringList found;
    // Looks at the entries directly in `folder`, subfolders included, without going down into
    // them.
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
        if (isMarkedTemporary(name))
            found.append(name);
    return found;
}

// A whole number of seconds, so it can be read back equal even where a file system keeps no
// fractions.
const QDateTime someTime = QDateTime::fromSecsSinceEpoch(1'700'000'000);

} // namespace

// Lets FolderKind be a column type in the data tables. It must stand outside any namespace and
// before the first use of the type in a QVariant.
Q_DECLARE_METATYPE(storage::FolderKind)

class TestThumbnailCache : public QObject {
    Q_OBJECT
    testing::TemporaryProgramFolder dir_;
    // Set once by initTestCase(), then removed with all it holds by init() and cleanupTestCase(),
    // so it must never hold any path but the test one.
    QString cacheRoot_; // the user's cache folder, a test location

    // An empty `folder` stands for the temporary program folder. A test may call this again
    // midway: an existing ThumbnailCache then works with the newly chosen folder.
    void useProgramFolder(FolderKind kind, const QString& folder = {})
    {
        setProgramFolder(FolderChoice {folder.isEmpty() ? dir_.path() : folder, kind});
    }

private slots:
    void initTestCase()
    {
        // Must come before the location is asked for, or the path returned would be the real cache
        // of whoever runs the tests.
        QStandardPaths::setTestModeEnabled(true);
        cacheRoot_ = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // It is emptied before every test: never the user's own.
        QVERIFY2(cacheRoot_.contains(QLatin1String("qttest"), Qt::CaseInsensitive), qPrintable(cacheRoot_));
    }
    void init()
    {
        dir_.clear();
        // The folder itself goes, not just its files: several tests check that it does not exist
        // when nothing should have been written there.
        QDir(cacheRoot_).removeRecursively();
    }
    void cleanupTestCase() { QDir(cacheRoot_).removeRecursively(); }

    void aThumbnailFitsTheBoxWithItsProportions_data()
    {
        QTest::addColumn<QSize>("photoSize");
        QTest::addColumn<QSize>("thumbnailSize");
        // The height is the limit: 600 * 220 / 900 is 146.67, and the fraction is dropped. In the
        // landscape row the width is, and 600 * 150 / 900 is exactly 100.
        QTest::newRow("poster, as tall as the box") << QSize(600, 900) << QSize(146, 220);
        QTest::newRow("landscape, as wide as the box") << QSize(900, 600) << QSize(150, 100);
        // 3000 * 150 / 4000 is 112.5, again rounded down.
        QTest::newRow("camera photo") << QSize(4000, 3000) << QSize(150, 112);
        QTest::newRow("the box's own size") << QSize(150, 220) << QSize(150, 220);
        QTest::newRow("smaller: never enlarged") << QSize(100, 80) << QSize(100, 80);
        // 4 * 150 / 1000 is 0.6, which rounding down would turn into a picture with no rows; the
        // height is held at 1.
        QTest::newRow("a thin strip keeps a row") << QSize(1000, 4) << QSize(150, 1);
    }
    void aThumbnailFitsTheBoxWithItsProportions()
    {
        QFETCH(QSize, photoSize);
        QFETCH(QSize, thumbnailSize);
        putPhoto(photo(), halves(photoSize, red, blue));
        ThumbnailCache cache(box);
        const QImage made = cache.thumbnail(photo());
        // The same request again: the first call built the thumbnail and wrote its file, this one
        // must read that file. The counters prove that both ways were taken, and the loop below
        // holds them to the same size and colours.
        const QImage cached = cache.thumbnail(photo());
        QCOMPARE(cache.made(), 1);
        QCOMPARE(cache.fromCache(), 1);
        for (const QImage& thumbnail : {made, cached}) {
            QCOMPARE(thumbnail.size(), thumbnailSize);
            QVERIFY(shows(thumbnail, red, blue));
        }
    }

    void aThumbnailIsKeptForLaterRunsAndForItsBoxOnly()
    {
        putPhoto(photo(), halves(QSize(600, 900), red, blue));
        {
            // The first cache object is destroyed at the end of this block, so the later one can
            // know the thumbnail only from the file on disc.
            ThumbnailCache first(box);
            QVERIFY(!first.thumbnail(photo()).isNull());
            QCOMPARE(first.made(), 1);
        }
        ThumbnailCache later(box);
        const QImage again = later.thumbnail(photo());
        QCOMPARE(later.made(), 0);
        QCOMPARE(later.fromCache(), 1);
        QCOMPARE(again.size(), QSize(146, 220));
        QVERIFY(shows(again, red, blue));

        // Another size of covers has thumbnails of its own.
        ThumbnailCache smaller(QSize(60, 60));
        // The box is limited by height here: 600 * 60 / 900 is 40.
        QCOMPARE(smaller.thumbnail(photo()).size(), QSize(40, 60));
        QCOMPARE(smaller.made(), 1);
        QCOMPARE(smaller.fromCache(), 0);
        // The files for the two boxes lie side by side; the second did not replace the first.
        QCOMPARE(cacheFiles().size(), 2);
    }

    void aKeptThumbnailNeedsNothingOfThePhotoButItsSizeAndTime()
    {
        const QString p = photo();
        putPhoto(p, halves(QSize(600, 900), red, blue), 0, someTime);
        ThumbnailCache cache(box);
        QVERIFY(!cache.thumbnail(p).isNull());
        // The same length of bytes that are no picture, at the same time: the
        // cache does not open the photo, so it still gives the thumbnail.
        const qint64 bytes = QFileInfo(p).size();
        putBytes(p, QByteArray(bytes, 'x'));
        // Writing the bytes changed the modification time, so it is put back last. Append opens
        // the file without emptying it, which keeps the size equal as well.
        QFile file(p);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.setFileTime(someTime, QFileDevice::FileModificationTime));
        file.close();
        const QImage kept = cache.thumbnail(p);
        QCOMPARE(cache.fromCache(), 1);
        QVERIFY(shows(kept, red, blue));
    }

    void aChangedPhotoIsMadeAgain_data()
    {
        QTest::addColumn<qint64>("newBytes");
        QTest::addColumn<QDateTime>("newTime");
        QTest::newRow("new time, same size") << qint64(60'000) << someTime.addSecs(10);
        QTest::newRow("new size, same time") << qint64(61'000) << someTime;
        // An older time must count as a change too, as when a photo is restored from a copy: a
        // test for "newer than the thumbnail" would miss it.
        QTest::newRow("new time a second earlier") << qint64(60'000) << someTime.addSecs(-1);
    }
    void aChangedPhotoIsMadeAgain()
    {
        QFETCH(qint64, newBytes);
        QFETCH(QDateTime, newTime);
        const QSize size(600, 900);
        // Both photos are padded to a fixed length, since swapping the colours could alter the
        // size of the encoded picture. Each row thus changes exactly the property it names.
        putPhoto(photo(), halves(size, red, blue), 60'000, someTime);
        ThumbnailCache cache(box);
        QVERIFY(shows(cache.thumbnail(photo()), red, blue));

        // The halves are swapped, so a stale thumbnail would show red on the left and fail below.
        putPhoto(photo(), halves(size, blue, red), newBytes, newTime);
        QVERIFY(shows(cache.thumbnail(photo()), blue, red));
        QCOMPARE(cache.made(), 2);
        QCOMPARE(cache.fromCache(), 0);
    }

    // The user's cache folder is shared by every catalogue the user keeps: the
    // same photo name, size and time in two of them are two photos.
    void twoCataloguesNeverShareAThumbnail()
    {
        QTemporaryDir other;
        QVERIFY(other.isValid());
        useProgramFolder(FolderKind::Installed);
        putPhoto(photo(), halves(QSize(600, 900), red, blue), 60'000, someTime);
        // Kept because photo() means the other catalogue's file after the next line.
        const QString first = photo();
        useProgramFolder(FolderKind::Installed, other.path());
        putPhoto(photo(), halves(QSize(600, 900), blue, red), 60'000, someTime);
        // With name, size and time all equal, only the folder tells the two photos apart, so the
        // cache has to take it into account.
        QCOMPARE(QFileInfo(photo()).fileName(), QFileInfo(first).fileName());

        ThumbnailCache cache(box);
        QVERIFY(shows(cache.thumbnail(photo()), blue, red));
        useProgramFolder(FolderKind::Installed);
        QVERIFY(shows(cache.thumbnail(first), red, blue));
        QCOMPARE(cache.made(), 2);
        QCOMPARE(cacheFiles().size(), 2);
        useProgramFolder(FolderKind::Installed, other.path());
        // The second catalogue's thumbnail must still be there with its own colours after the
        // first one's was written to the same folder.
        QVERIFY(shows(cache.thumbnail(photo()), blue, red));
        QCOMPARE(cache.fromCache(), 1);
    }

    void aPhotoThatCannotBeReadGivesNothingAndWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("present");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("text") << QByteArray("non sono una foto") << true;
        // The length is given because the bytes contain zeros: without it the array would end at
        // the first one, after four bytes.
        QTest::newRow("jpeg header only") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11) << true;
    }
    void aPhotoThatCannotBeReadGivesNothingAndWritesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, present);
        if (present)
            putBytes(photo(), content);
        // The two kinds keep their thumbnails in different places, and neither may be touched.
        for (const FolderKind kind : {FolderKind::Portable, FolderKind::Installed}) {
            useProgramFolder(kind);
            ThumbnailCache cache(box);
            // Asks twice so that a failure is seen not to be remembered as a thumbnail, nor
            // counted by either counter.
            for (int attempt = 0; attempt < 2; ++attempt)
                QVERIFY(cache.thumbnail(photo()).isNull());
            QCOMPARE(cache.made(), 0);
            QCOMPARE(cache.fromCache(), 0);
            // Not even an empty folder is made: it is created only once there is a thumbnail to
            // put in it.
            QVERIFY(!QFileInfo::exists(thumbnailFolder()));
        }
        QVERIFY(!QFileInfo::exists(cacheRoot_));
    }

    void aFolderAtThePhotosNameGivesNothing()
    {
        // Makes a folder whose name is the photo's own, so the path exists but cannot be read as a
        // file.
        QVERIFY(QDir().mkpath(photo()));
        ThumbnailCache cache(box);
        QVERIFY(cache.thumbnail(photo()).isNull());
        QVERIFY(!QFileInfo::exists(thumbnailFolder()));
    }

    // Nothing is synced when a thumbnail is written: after a power cut its file
    // may be empty, cut short, or end in zeros.
    void aDamagedCacheFileIsMadeAgain_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("empty") << "empty";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("zeros at its end") << "zeros";
        QTest::newRow("not a picture") << "text";
    }
    void aDamagedCacheFileIsMadeAgain()
    {
        QFETCH(QString, damage);
        putPhoto(photo(), halves(QSize(600, 900), red, blue));
        // Makes a good cache file first; its real bytes are then damaged, so the cut and zeroed
        // cases still begin like a valid picture.
        QVERIFY(!ThumbnailCache(box).thumbnail(photo()).isNull());
        const QStringList files = cacheFiles();
        QCOMPARE(files.size(), 1);
        QFile file(files.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        if (damage == QLatin1String("empty"))
            bytes.clear();
        else if (damage == QLatin1String("cut"))
            bytes.truncate(bytes.size() / 2);
        else if (damage == QLatin1String("zeros"))
            bytes.replace(bytes.size() / 2, bytes.size() - bytes.size() / 2,
                          QByteArray(bytes.size() - bytes.size() / 2, char(0)));
        else
            bytes = "non sono una miniatura";
        putBytes(files.first(), bytes);

        ThumbnailCache cache(box);
        const QImage remade = cache.thumbnail(photo());
        QCOMPARE(cache.made(), 1);
        // The damaged file must not be counted as read back, even though it was found under the
        // right name.
        QCOMPARE(cache.fromCache(), 0);
        QCOMPARE(remade.size(), QSize(146, 220));
        QVERIFY(shows(remade, red, blue));
        // Whole again, in the same place.
        QCOMPARE(cacheFiles(), files);
        ThumbnailCache later(box);
        QVERIFY(shows(later.thumbnail(photo()), red, blue));
        QCOMPARE(later.fromCache(), 1);
        QVERIFY(temporariesIn(thumbnailFolder()).isEmpty());
    }

    // A portable program writes nothing on the host; a data folder's
    // thumbnails go to the user's cache, never among the catalogue's files.
    void theCacheLiesWhereTheKindOfFolderSays_data()
    {
        QTest::addColumn<FolderKind>("kind");
        QTest::addColumn<bool>("portable");
        QTest::newRow("portable") << FolderKind::Portable << true;
        QTest::newRow("installed") << FolderKind::Installed << false;
        QTest::newRow("chosen") << FolderKind::Chosen << false;
    }
    void theCacheLiesWhereTheKindOfFolderSays()
    {
        QFETCH(FolderKind, kind);
        QFETCH(bool, portable);
        useProgramFolder(kind);
        // thumbnailFolder() ends in a slash, so the expected paths need one too.
        const QString inProgramFolder = dir_.filePath(thumbnailFolderName) + QLatin1Char('/');
        const QString inUserCache = cacheRoot_ + QStringLiteral("/copertine/");
        const QString expected = portable ? inProgramFolder : inUserCache;
        QCOMPARE(thumbnailFolder(), expected);
        putPhoto(photo(), halves(QSize(600, 900), red, blue));
        QVERIFY(!QFileInfo::exists(expected)); // nothing before the first thumbnail
        ThumbnailCache cache(box);
        QVERIFY(!cache.thumbnail(photo()).isNull());
        const QStringList kept = QDir(expected).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().endsWith(QLatin1String(".jpg")));
        // The place not chosen must stay untouched. For a portable program that means the user's
        // cache folder does not exist at all.
        QVERIFY(!QFileInfo::exists(portable ? cacheRoot_ : inProgramFolder));
    }

    void theCacheIsItsUsersAlone_data()
    {
        QTest::addColumn<FolderKind>("kind");
        QTest::newRow("installed") << FolderKind::Installed;
        QTest::newRow("portable") << FolderKind::Portable;
    }
    void theCacheIsItsUsersAlone()
    {
        QFETCH(FolderKind, kind);
        SKIP_UNLESS_FILE_MODES();
        useProgramFolder(kind);
        putPhoto(photo(), halves(QSize(600, 900), red, blue));
        // No umask to hide a mode left open.
        const int previous = testsupport::setUmask(0);
        const QImage made = ThumbnailCache(box).thumbnail(photo());
        // The umask belongs to the whole process. It is restored before the first check, because a
        // failing check returns at once and would leave it at 0 for the tests that follow.
        testsupport::setUmask(previous);
        QVERIFY(!made.isNull());
        // cleanPath removes the slash at the end, so the mode is read from the folder's plain
        // name. 0700 is octal: full access for the owner, none for others.
        QCOMPARE(testsupport::modeOf(QDir::cleanPath(thumbnailFolder())), 0700);
        // init() removed this folder, so it was created on the way to the cache folder inside it
        // and must be just as private.
        if (kind == FolderKind::Installed) // made on the way
            QCOMPARE(testsupport::modeOf(cacheRoot_), 0700);
        const QStringList files = cacheFiles();
        QCOMPARE(files.size(), 1);
        QCOMPARE(testsupport::modeOf(files.first()), 0600);
    }

    // A thumbnail that cannot be kept is still shown, and no half-written file
    // is left: the next request simply makes it again.
    void aThumbnailThatCannotBeKeptIsStillGiven_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("a file where the cache folder goes") << "folder";
        QTest::newRow("a folder where the thumbnail goes") << "name";
        QTest::newRow("a full disc") << "full";
        QTest::newRow("a disc full midway") << "midway";
    }
    void aThumbnailThatCannotBeKeptIsStillGiven()
    {
        QFETCH(QString, obstacle);
        const bool discFull = obstacle == QLatin1String("full") || obstacle == QLatin1String("midway");
        if (discFull)
            SKIP_UNLESS_FILE_SIZE_LIMIT();
        putPhoto(photo(), halves(QSize(600, 900), red, blue));
        const QString folder = thumbnailFolder();
        QString blocker;
        if (obstacle == QLatin1String("folder")) {
            // Without its final slash the path can name an ordinary file, which then stands where
            // the folder should be made.
            blocker = QDir::cleanPath(folder);
            putBytes(blocker, "not a folder");
        } else if (obstacle == QLatin1String("name")) {
            // The name of a cache file is learnt by letting one be made. It is then removed, and a
            // folder with something inside takes its name, which a file cannot simply replace.
            QVERIFY(!ThumbnailCache(box).thumbnail(photo()).isNull());
            blocker = cacheFiles().value(0);
            QVERIFY(QFile::remove(blocker));
            QVERIFY(QDir().mkpath(blocker + QStringLiteral("/inside")));
        }

        ThumbnailCache cache(box);
        QImage given;
        {
            // Held in an optional so that it applies to the disc cases only, and ends with the
            // block: the photo is written before it and the checks run after it.
            std::optional<FileSizeLimit> limit;
            if (discFull)
                limit.emplace(obstacle == QLatin1String("midway") ? 1000 : 0);
            given = cache.thumbnail(photo());
        }
        QCOMPARE(given.size(), QSize(146, 220));
        QVERIFY(shows(given, red, blue));
        // made() counts a thumbnail that was built and given, whether or not its file could be
        // kept.
        QCOMPARE(cache.made(), 1);
        // Here the cache path is a file, so there is no folder to search for leftovers; it is
        // enough that the file was not replaced.
        if (obstacle == QLatin1String("folder")) {
            QVERIFY(QFileInfo(blocker).isFile());
            return;
        }
        QVERIFY(temporariesIn(folder).isEmpty());
        // Only files are listed, so the blocking folder does not count here; the next check sees
        // that it survived with its content.
        QVERIFY(cacheFiles().isEmpty());
        if (!blocker.isEmpty())
            QVERIFY(QFileInfo::exists(blocker + QStringLiteral("/inside")));
        // The disc limit is gone by now, but nothing had been kept, so the thumbnail has to be
        // built again.
        cache.thumbnail(photo());
        QCOMPARE(cache.made(), 2);
    }

    void aTransparentPhotoLooksTheSameMadeAndCached()
    {
        QImage clear(300, 300, QImage::Format_ARGB32);
        // Transparent pixels have zero in their colour channels, so merely dropping the
        // transparency would give black. The checks below expect nearly white, which means the
        // picture is laid on a light ground.
        clear.fill(Qt::transparent);
        QVERIFY(QDir().mkpath(QFileInfo(photo()).absolutePath()));
        QVERIFY(clear.save(photo(), "PNG")); // a picture of another kind under the photo's name
        ThumbnailCache cache(box);
        const QImage made = cache.thumbnail(photo());
        const QImage cached = cache.thumbnail(photo());
        QCOMPARE(cache.fromCache(), 1);
        // JPEG cannot hold transparency, so the cached copy is opaque in any case. The one just
        // made must match it, or a cover would change its look between the first and second
        // showing. The point (75, 75) is the centre, as 300 by 300 shrinks to 150 by 150.
        for (const QImage& thumbnail : {made, cached})
            QVERIFY(thumbnail.pixelColor(75, 75).lightness() > 240);
    }
};

// QImage needs no window system, so a main without a GUI is enough and the tests can run where
// there is no display.
QTEST_GUILESS_MAIN(TestThumbnailCache)
#include "test_thumbnail_cache.moc"
