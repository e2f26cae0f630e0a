#pragma once
// The folder of attached files, "Documenti_Allegati" in the program folder,
// shared by every archive. A card stores only the names of its attached files;
// this is where a name becomes a path, and where a chosen file is copied in.
//
// A stored name comes from a card record that may have been edited or damaged,
// so it is joined onto the folder only when it is a plain file name: a name
// that could reach outside the folder never becomes a path.
//
// Many cards may name one file of the folder, so a file there is never
// replaced: a chosen file with the same bytes as one already there is that
// file, and one with other bytes is copied under a free name.
#include "storage/Catalogue.h"

#include <QString>

#include <functional>
#include <optional>

namespace storage {

// The width of a file-name field of a card record.
inline constexpr int attachmentNameCapacity = 250;
// The longest file name, in bytes, that the file systems take.
inline constexpr int fileNameBytes = 255;

// The attachments folder, with a trailing separator.
QString attachmentFolderPath();

enum class AttachmentName {
    Plain, // a file name the folder and the record can both hold
    Empty, // blank after trimming
    NotPlain, // a folder part, "." or "..", a control character
    TooLong, // more than the record's field can hold
    OutsideCodePage, // characters the record would store as '?'
};

// What a name (taken as it is, untrimmed) is, as a name of the attachments folder.
AttachmentName classifyAttachmentName(const QString& name);

// The path of a plain name (trimmed first) in the attachments folder; nothing
// for any other name.
std::optional<QString> attachmentPath(const QString& name);

// True when a file system that ignores letter case takes a and b as one name.
bool sameNameIgnoringCase(const QString& a, const QString& b);

// The name that stands in for a plain name when it is taken: "name (n).ext"
// for n >= 2, the part before the extension cut short where needed so that
// the record, the code page and the file system can all hold it. Empty when
// no such name fits.
QString numberedAttachmentName(const QString& name, int n);

// Progress of a copy: bytes done and the whole size. Returns false to stop it.
using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

enum class CopyResult {
    Copied, // a new file of the folder, under the name returned
    Reused, // the folder already holds these very bytes, under the name returned
    Cancelled, // stopped through the progress callback; nothing left behind
    InvalidName, // the name is not a plain name: nothing done
    SourceUnreadable, // the chosen file is gone or cannot be read
    FolderUnavailable, // the attachments folder cannot be created
    WriteFailed, // the disc is full, or the folder cannot be written
};

struct AttachResult {
    CopyResult result = CopyResult::WriteFailed;
    QString name; // the folder's name of the file, for Copied and Reused
};

// Brings source into the attachments folder for a slot that would name it
// name, creating the folder if needed. A file of the folder with the same
// bytes under name or one of its numbered names (letter case aside) is reused;
// otherwise the copy goes to the first of those names that no file takes,
// letter case aside. The copy is written to a temporary file in the folder and
// only then given its name, in a step that never replaces a file, so a copy
// that fails or is stopped leaves the folder as it was. Progress counts the
// comparing and the copying together.
AttachResult attachFile(const QString& source, const QString& name, const CopyProgress& progress = {});

enum class StoredAttachment {
    Present, // a file of the folder
    InvalidName, // not a plain name
    LeadsOutside, // a link in the folder to something outside it
    Missing, // no file of that name in the folder
};

struct AttachmentLocation {
    StoredAttachment state = StoredAttachment::Missing;
    QString path; // for Present
};

// Where the file a slot names is, before it is handed to the system to open.
AttachmentLocation locateAttachment(const QString& storedName);

} // namespace storage
