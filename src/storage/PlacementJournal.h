#pragma once
// New files that must appear together, or not at all: an import's photos,
// its loans and its collection. Each is written whole under a temporary name
// first; then a journal in the program folder records the plan (what an
// earlier collection of the name left, to be removed; each temporary file and
// the name it takes), and only then is the plan carried out, the journal
// going last. A plan cut short by a crash is carried through at the next
// start (finishPendingPlacement), before the sweep of temporary files; one
// that fails on the way is undone, each file taking its temporary name again.
#include <QList>
#include <QString>
#include <QStringList>

namespace storage {

struct Move {
    QString from; // a temporary file (its name made from temporaryNameTemplate())
    QString to; // the name it takes, which must be free
};

enum class PlanResult {
    Done, // every file has its name
    Taken, // a name was taken meanwhile: everything is as it was, temporary files gone
    Failed, // a step failed: everything is as it was, temporary files gone (error tells why)
    Unfinished, // a step failed and could not be undone: the next start finishes the plan
};

// Carries out the plan in the program folder `folder` (with its trailing
// separator); every path lies inside it. `error` holds the system's words on
// Failed and Unfinished.
PlanResult carryOutPlan(const QString& folder, const QStringList& removals, const QList<Move>& moves, QString& error);

// Finishes a plan cut short in `folder`: the removals not yet done, then each
// temporary file still there takes its name where the name is free. A journal
// that names anything outside the folder, or a "from" that is no temporary
// file of the program's, is not followed. True when there was a plan.
bool finishPendingPlacement(const QString& folder);

} // namespace storage
