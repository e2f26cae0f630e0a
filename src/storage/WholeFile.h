#pragma once
// Replaces a file whole: the new content is written to a short temporary name in
// the target's folder, flushed to the disc and checked, and only then renamed
// over the target in one step. Until that rename the old file stays as it was;
// a failure at any point leaves it untouched and removes the temporary file.
//
// The temporary name has a fixed length of its own, so it fits the file system
// whenever the target's name does, however long that is, and it carries the
// program's marker, so that a copy left behind by a crash is recognised and
// removed at the next start (see FolderLock.h) and nothing else ever is.
#include "storage/FileSystem.h" // syncToDisc, syncFolder: what a replacement is made of
#include "storage/ProgramFolder.h"

#include <QFile>
#include <QString>

namespace storage {

class WholeFile : public QFile {
public:
    // What becomes of a target that is a link. A name the program builds
    // itself (a photo, an attachment, the password file) is never written
    // through: the link itself is replaced and what it names is never touched.
    // A file the user chose (a backup, "Salva come") may be a link the user
    // keeps on purpose: that link stays and the file it names gets the content.
    // Folders on the way are followed either way.
    enum class Links { Replace, Follow };

    explicit WholeFile(const QString& target, Links links = Links::Replace);
    ~WholeFile() override; // an uncommitted temporary file is removed
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Creates the temporary file for writing. A new file gets the permissions a
    // new file gets (the umask applies); a replaced file keeps its own. Fails,
    // as QSaveFile does, when the target exists and may not be written, or is a folder.
    bool open(OpenMode mode) override;
    // Flushes, syncs and closes the temporary file and renames it over the target.
    // False when any of that fails, or any write before it failed: the old
    // file is then as it was.
    bool commit();
    // Drops what was written; the target is not touched.
    void cancelWriting();

    // The file that commit() replaces (with Links::Follow, a link is followed
    // to the file it names).
    QString target() const { return target_; }

protected:
    qint64 writeData(const char* data, qint64 size) override;

private:
    void discard();

    QString target_;
    Links links_;
    bool pending_ = false; // a temporary file exists that is not yet committed
    qint64 unsent_ = 0; // bytes written since the disc was last asked to start on them
    bool writeFailed_ = false; // a write failed: the file is not whole, whatever follows
};

// Creates a new file of `folder` (given with its trailing separator) under a
// temporary name of the kind described above, and opens it for writing, with
// `permissions` (the umask applies). False when the folder takes no new file.
bool openTemporaryFile(QFile& file, const QString& folder, QFileDevice::Permissions permissions);

} // namespace storage
