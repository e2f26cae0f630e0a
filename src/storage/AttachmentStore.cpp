#include "storage/AttachmentStore.h"
#include "storage/FileSystem.h"
#include "storage/PrivateFiles.h"
#include "storage/WholeFile.h"

#include "storage/ProgramFolder.h"
#include "storage/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace storage {
namespace {

const qint64 chunkSize = qint64(1) << 20;

bool ensureFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    return makePrivateFolder(folder);
}

// A name the record, the code page and every file system can hold: Linux's
// count UTF-8 bytes, Windows' UTF-16 units, never more than the bytes, so a
// name measured in UTF-8 fits both, and a catalogue moves between them whole.
bool fitsEverywhere(const QString& name)
{
    return classifyAttachmentName(name) == AttachmentName::Plain && name.toUtf8().size() <= fileNameBytes;
}

// The part before the extension, cut from its end until "stem (n)ext" fits.
QString numberedWithin(const QString& stem, const QString& ext, int n)
{
    const QString suffix = QStringLiteral(" (%1)").arg(n) + ext;
    for (qsizetype keep = stem.size(); keep >= 1; --keep) {
        const QString candidate = stem.left(keep) + suffix;
        if (fitsEverywhere(candidate))
            return candidate;
    }
    return {};
}

// Every name the folder holds, letter case folded; files, folders, links and
// hidden files alike, since each one takes its name.
QSet<QString> takenNames(const QString& folder)
{
    QSet<QString> taken;
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : names)
        taken.insert(entry.toCaseFolded());
    return taken;
}

// The files of the folder that stand for name: name itself and its numbered
// names, letter case aside, plain files only (a link may lead anywhere), with
// name first and then by number.
QStringList standIns(const QString& folder, const QString& name)
{
    static const QRegularExpression number(QStringLiteral(" \\(([1-9][0-9]{0,8})\\)"));
    std::vector<std::pair<int, QString>> found;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        int rank = 0;
        if (sameNameIgnoringCase(entry, name)) {
            rank = 1;
        } else {
            for (QRegularExpressionMatchIterator it = number.globalMatch(entry); it.hasNext() && !rank;) {
                const int n = it.next().captured(1).toInt();
                if (n >= 2 && sameNameIgnoringCase(entry, numberedAttachmentName(name, n)))
                    rank = n;
            }
        }
        if (rank && !QFileInfo(folder + entry).isSymLink())
            found.emplace_back(rank, entry);
    }
    std::sort(found.begin(), found.end());
    QStringList names;
    for (const auto& f : found)
        names << f.second;
    return names;
}

enum class Compared { Same, Different, SourceUnreadable, Cancelled };

// Whether in holds the bytes of the file at path. A file that cannot be read
// is taken as different: the copy then goes under a free name.
Compared compareWith(QFile& in, const QString& path, qint64& done, qint64 total, const CopyProgress& progress)
{
    QFile held(path);
    if (held.size() != in.size() || !held.open(QIODevice::ReadOnly))
        return Compared::Different;
    if (!in.seek(0))
        return Compared::SourceUnreadable;
    const qint64 start = done;
    for (;;) {
        const QByteArray mine = in.read(chunkSize);
        if (mine.isEmpty() && in.error() != QFileDevice::NoError)
            return Compared::SourceUnreadable;
        const QByteArray theirs = held.read(chunkSize);
        if (mine != theirs)
            break;
        if (mine.isEmpty())
            return Compared::Same;
        done += mine.size();
        if (progress && !progress(done, total))
            return Compared::Cancelled;
    }
    // Count the file as gone through, so the bar does not step back.
    done = start + in.size();
    return Compared::Different;
}

// The name of source in the folder when source is a plain file of the folder itself.
std::optional<QString> ownName(const QString& source)
{
    const QFileInfo chosen(source);
    if (!chosen.isFile() || chosen.isSymLink())
        return std::nullopt;
    // The same folder, reached by whatever path.
    const QString chosenFolder = QFileInfo(chosen.absolutePath()).canonicalFilePath();
    const QString folder = QFileInfo(attachmentFolderPath()).canonicalFilePath();
    if (chosenFolder.isEmpty() || chosenFolder != folder)
        return std::nullopt;
    return chosen.fileName();
}

} // namespace

QString attachmentFolderPath() { return programPath(attachmentFolderName) + QLatin1Char('/'); }

AttachmentName classifyAttachmentName(const QString& name)
{
    if (isBlank(name))
        return AttachmentName::Empty;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return AttachmentName::NotPlain;
    for (const QChar c : name) {
        // A separator of either system, a drive colon, or a control character
        // (which no chooser gives and trimming would not keep).
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32
            || c.unicode() == 127)
            return AttachmentName::NotPlain;
    }
    if (trimmed(name) != name)
        return AttachmentName::NotPlain;
    if (name.size() > attachmentNameCapacity)
        return AttachmentName::TooLong;
    if (fromCodePage(toCodePage(name)) != name)
        return AttachmentName::OutsideCodePage;
    return AttachmentName::Plain;
}

std::optional<QString> attachmentPath(const QString& name)
{
    const QString plain = trimmed(name);
    if (classifyAttachmentName(plain) != AttachmentName::Plain)
        return std::nullopt;
    return attachmentFolderPath() + plain;
}

bool sameNameIgnoringCase(const QString& a, const QString& b)
{
    // Folded as the file systems that ignore case fold, accented letters too.
    return a.toCaseFolded() == b.toCaseFolded();
}

QString numberedAttachmentName(const QString& name, int n)
{
    if (n < 2 || classifyAttachmentName(name) != AttachmentName::Plain)
        return {};
    // The extension is what follows the last dot; a name that starts with its
    // only dot (".profile") has none.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString numbered = numberedWithin(name.left(dot), name.mid(dot), n);
        if (!numbered.isEmpty())
            return numbered;
    }
    // An extension too long to leave room for the number is kept as part of the name.
    return numberedWithin(name, QString(), n);
}

AttachResult attachFile(const QString& source, const QString& name, const CopyProgress& progress)
{
    const QString plain = trimmed(name);
    if (!attachmentPath(plain))
        return {CopyResult::InvalidName, {}};
    if (const std::optional<QString> own = ownName(source))
        return {CopyResult::Reused, *own};

    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return {CopyResult::SourceUnreadable, {}};
    const QString folder = attachmentFolderPath();
    if (!ensureFolder(folder))
        return {CopyResult::FolderUnavailable, {}};

    // The same bytes already in the folder under one of the names the file
    // would take are that file: nothing is copied.
    const qint64 size = in.size();
    QStringList candidates = standIns(folder, plain);
    candidates.removeIf([&](const QString& candidate) { return QFileInfo(folder + candidate).size() != size; });
    const qint64 total = size * (candidates.size() + 1);
    qint64 done = 0;
    for (const QString& candidate : candidates) {
        switch (compareWith(in, folder + candidate, done, total, progress)) {
        case Compared::Same:
            return {CopyResult::Reused, candidate};
        case Compared::SourceUnreadable:
            return {CopyResult::SourceUnreadable, {}};
        case Compared::Cancelled:
            return {CopyResult::Cancelled, {}};
        case Compared::Different:
            break;
        }
    }
    if (!in.seek(0))
        return {CopyResult::SourceUnreadable, {}};

    // The copy is written under a temporary name of its own and closed before
    // it takes its name: Windows renames no file that is still held open.
    QFile out;
    if (!openTemporaryFile(out, folder, newFilePermissions()))
        return {CopyResult::WriteFailed, {}};
    // Removed on every way out but the one that gives it its name.
    auto removeCopy = qScopeGuard([&out] {
        out.close();
        QFile::remove(out.fileName());
    });

    QByteArray buffer;
    for (;;) {
        buffer = in.read(chunkSize);
        if (buffer.isEmpty()) {
            if (in.error() != QFileDevice::NoError)
                return {CopyResult::SourceUnreadable, {}};
            break;
        }
        if (out.write(buffer) != buffer.size())
            return {CopyResult::WriteFailed, {}};
        done += buffer.size();
        if (progress && !progress(std::min(done, total), total))
            return {CopyResult::Cancelled, {}};
    }
    // On the disc before it takes its name: a power cut never leaves a copy
    // that is there but not whole.
    if (!syncToDisc(out))
        return {CopyResult::WriteFailed, {}};
    out.close();
    if (out.error() != QFileDevice::NoError)
        return {CopyResult::WriteFailed, {}};

    // The first name that no entry of the folder takes, letter case aside.
    QSet<QString> taken = takenNames(folder);
    for (int n = 1;; ++n) {
        const QString target = n == 1 ? plain : numberedAttachmentName(plain, n);
        if (target.isEmpty())
            return {CopyResult::WriteFailed, {}};
        if (taken.contains(target.toCaseFolded()))
            continue;
        switch (renameWithoutReplacing(out.fileName(), folder + target)) {
        case Renamed::Done:
            removeCopy.dismiss();
            return {CopyResult::Copied, target};
        case Renamed::Taken:
            taken.insert(target.toCaseFolded());
            break;
        case Renamed::Failed:
            return {CopyResult::WriteFailed, {}};
        }
    }
}

AttachmentLocation locateAttachment(const QString& storedName)
{
    const std::optional<QString> path = attachmentPath(storedName);
    if (!path)
        return {StoredAttachment::InvalidName, {}};
    const QFileInfo info(*path);
    if (info.isSymLink()) {
        // A link is opened only when it stays inside the folder.
        const QString resolved = info.canonicalFilePath();
        if (resolved.isEmpty())
            return {StoredAttachment::Missing, {}};
        const QString folder = QFileInfo(attachmentFolderPath()).canonicalFilePath();
        if (folder.isEmpty() || !resolved.startsWith(folder + QLatin1Char('/')))
            return {StoredAttachment::LeadsOutside, {}};
    }
    if (!info.isFile())
        return {StoredAttachment::Missing, {}};
    return {StoredAttachment::Present, *path};
}

} // namespace storage
