#include "storage/PlacementJournal.h"

#include "storage/Catalogue.h"
#include "storage/FileSystem.h"
#include "storage/PrivateFiles.h"
#include "storage/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace storage {
namespace {

// The journal's lines, UTF-8, each a step with its paths relative to the
// program folder: "-\t<name>" removes a file, "<temporary>\t<name>" moves one.
const QByteArray removal = "-";

bool existsOrLinks(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A journal's path, relative to the program folder, that stays inside it.
bool staysInside(const QString& relative)
{
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.contains(QLatin1Char('\\'))
        || relative.contains(QLatin1Char(':')))
        return false;
    const QStringList parts = relative.split(QLatin1Char('/'));
    return std::none_of(parts.cbegin(), parts.cend(),
                        [](const QString& part) { return part.isEmpty() || part == u"." || part == u".."; });
}

// Empty for a path outside the folder, which the journal cannot name.
QString relativeTo(const QString& folder, const QString& path)
{
    const QString relative = QDir(folder).relativeFilePath(QFileInfo(path).absoluteFilePath());
    return staysInside(relative) ? relative : QString();
}

bool writeJournal(const QString& folder, const QStringList& removals, const QList<Move>& moves, QString& error)
{
    QByteArray text;
    for (const QString& path : removals)
        text += removal + '\t' + relativeTo(folder, path).toUtf8() + '\n';
    for (const Move& move : moves)
        text += relativeTo(folder, move.from).toUtf8() + '\t' + relativeTo(folder, move.to).toUtf8() + '\n';
    WholeFile journal(folder + importJournalName);
    if (!journal.open(QIODevice::WriteOnly) || journal.write(text) != text.size() || !journal.commit()) {
        error = journal.errorString();
        return false;
    }
    return true;
}

void syncFolders(const QList<Move>& moves)
{
    QSet<QString> folders;
    for (const Move& move : moves)
        folders.insert(QFileInfo(move.to).absolutePath() + QLatin1Char('/'));
    for (const QString& folder : std::as_const(folders))
        syncFolder(folder);
}

} // namespace

PlanResult carryOutPlan(const QString& folder, const QStringList& removals, const QList<Move>& moves, QString& error)
{
    const auto dropTemporaries = [&moves]() {
        for (const Move& move : moves)
            QFile::remove(move.from);
    };
    if (!writeJournal(folder, removals, moves, error)) {
        dropTemporaries();
        return PlanResult::Failed;
    }
    const auto done = [&folder](PlanResult result) {
        QFile::remove(folder + importJournalName);
        syncFolder(folder);
        return result;
    };
    for (const QString& leftover : removals) {
        QFile old(leftover);
        if (existsOrLinks(leftover) && !old.remove() && existsOrLinks(leftover)) {
            error = old.errorString();
            dropTemporaries();
            return done(PlanResult::Failed);
        }
    }
    for (qsizetype i = 0; i < moves.size(); ++i) {
        const Renamed renamed = renameWithoutReplacing(moves.at(i).from, moves.at(i).to);
        if (renamed == Renamed::Done)
            continue;
        if (renamed == Renamed::Failed)
            error = QStringLiteral("%1 -> %2")
                        .arg(QDir::toNativeSeparators(moves.at(i).from), QDir::toNativeSeparators(moves.at(i).to));
        // Undone from the last one placed: each file takes its temporary name
        // again, so that a plan that cannot be undone is still whole for the
        // next start to finish.
        for (qsizetype j = i - 1; j >= 0; --j) {
            if (renameWithoutReplacing(moves.at(j).to, moves.at(j).from) != Renamed::Done) {
                syncFolders(moves);
                return PlanResult::Unfinished;
            }
        }
        dropTemporaries();
        return done(renamed == Renamed::Taken ? PlanResult::Taken : PlanResult::Failed);
    }
    // The new names are kept through a power cut before the journal goes.
    syncFolders(moves);
    return done(PlanResult::Done);
}

bool finishPendingPlacement(const QString& folder)
{
    const QString journalPath = folder + importJournalName;
    QFile journal(journalPath);
    if (!journal.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = journal.readAll().split('\n');
    journal.close();
    QStringList removals;
    QList<Move> moves;
    for (const QByteArray& line : lines) {
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        const QString first = QString::fromUtf8(line.left(tab));
        const QString second = QString::fromUtf8(line.mid(tab + 1));
        if (!staysInside(second))
            continue;
        if (line.left(tab) == removal)
            removals.append(folder + second);
        else if (staysInside(first) && isMarkedTemporary(QFileInfo(first).fileName()))
            moves.append({folder + first, folder + second});
    }
    // A leftover whose name a new file takes is removed only while that file
    // still waits under its temporary name: once moved, the file there is the new one.
    for (const QString& leftover : std::as_const(removals)) {
        const bool taken = std::any_of(moves.cbegin(), moves.cend(), [&leftover](const Move& move) {
            return move.to == leftover && !existsOrLinks(move.from);
        });
        if (!taken && existsOrLinks(leftover))
            QFile::remove(leftover);
    }
    for (const Move& move : std::as_const(moves))
        if (existsOrLinks(move.from) && !existsOrLinks(move.to))
            renameWithoutReplacing(move.from, move.to);
    syncFolders(moves);
    QFile::remove(journalPath);
    syncFolder(folder);
    return true;
}

} // namespace storage
