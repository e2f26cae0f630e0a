// Arbitrary bytes as a restore's journal in an empty program folder: start-up
// carries out only a plan the program wrote, and nothing it does ever leaves
// the folder: whatever the journal names, the folder beside it is untouched.
#include "FuzzFile.h"
#include "storage/Restore.h"

#include <QDirIterator>
#include <cstdint>

using namespace storage;
using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString base = fuzzing::scratchFolder();
    const QString folder = base + QStringLiteral("programma/");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + stagingFolderName + QStringLiteral("/Collezione_DVD"));
    // A neighbour that no plan may reach, and a staged file a plan may move.
    const QString neighbour = fuzzing::layDown(QStringLiteral("vicino.dvd"), "the neighbour's cards");
    fuzzing::layDown(QStringLiteral("programma/") + stagingFolderName + QStringLiteral("/Western.dvd"), "staged");
    fuzzing::layDown(QStringLiteral("programma/") + restoreJournalName,
                     QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    const PendingRestore pending = finishPendingRestore(folder);
    check(pending.outcome != PendingRestore::Outcome::None);
    QFile file(neighbour);
    check(file.open(QIODevice::ReadOnly) && file.readAll() == "the neighbour's cards");
    QDirIterator it(base, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        check(name == QStringLiteral("programma") || name == QStringLiteral("vicino.dvd"));
    }
    return 0;
}
