#pragma once
// The folder of attached files, "Documenti_Allegati" in the program folder,
// shared by every archive. A card stores only the names of its attached files;
// this is where a name becomes a path, and where a chosen file is copied in.
//
// A stored name comes from a card record that may have been edited or damaged,
// so it is joined onto the folder only when it is a plain file name: a name
// that could reach outside the folder never becomes a path.
#include <QString>

#include <functional>
#include <optional>

namespace storage {

inline const QString attachmentFolderName = QStringLiteral("Documenti_Allegati");
// The width of a file-name field of a card record.
inline constexpr int attachmentNameCapacity = 250;

// The attachments folder, with a trailing separator.
QString attachmentFolderPath();

enum class AttachmentName {
    Plain,           // a file name the folder and the record can both hold
    Empty,           // blank after trimming
    NotPlain,        // a folder part, "." or "..", a control character
    TooLong,         // more than the record's field can hold
    OutsideCodePage, // characters the record would store as '?'
};

// What a name (taken as it is, untrimmed) is, as a name of the attachments folder.
AttachmentName classifyAttachmentName(const QString& name);

// The path of a plain name (trimmed first) in the attachments folder; nothing
// for any other name.
std::optional<QString> attachmentPath(const QString& name);

// Progress of a copy: bytes done and the whole size. Returns false to stop it.
using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

enum class CopyResult {
    Copied,
    SameFile,          // the chosen file is already the folder's file of that name
    Cancelled,         // stopped through the progress callback; nothing left behind
    InvalidName,       // the name is not a plain name: nothing done
    SourceUnreadable,  // the chosen file is gone or cannot be read
    FolderUnavailable, // the attachments folder cannot be created
    WriteFailed,       // the disc is full, or the folder cannot be written
};

// True when a file of that name is in the attachments folder. Only for plain names.
bool attachmentExists(const QString& name);
// True when source is the very file the folder holds under name.
bool isAttachment(const QString& source, const QString& name);

// Copies source into the attachments folder under name, creating the folder
// if needed. The copy is written to a temporary file in the folder and only
// then put in the place of a file of that name, so a copy that fails or is
// stopped leaves the old file (which other cards may name) whole.
CopyResult copyIntoAttachments(const QString& source, const QString& name, const CopyProgress& progress = {});

} // namespace storage
