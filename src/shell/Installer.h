#pragma once
// Lays down a program folder: the password file with the initial password and
// the user guide. What is already there is kept: a password the user changed is
// never put back to the initial one.
#include "storage/Catalogue.h"

#include <QString>

namespace installer {

enum class Step { Written, Kept, Failed };

struct Result {
    Step password = Step::Failed;
    Step guide = Step::Failed;
    bool ok() const { return password != Step::Failed && guide != Step::Failed; }
};

// folder becomes the program folder.
Result layDown(const QString& folder);

// The guide keeps its name (storage::guideFileName) in a program folder and in
// a package's data folder. Beside the guide it laid down, the seed keeps that
// guide's fingerprint (storage::seededGuideRecordName), so that a guide the
// user replaced is told from the one the program put there.

// Seeds the program folder (which must exist) for a run: the password file with
// the initial password when there is none; the guide when there is none, copied
// from the first of packageFolders that holds one (rendered when none does).
// A guide the program laid down and the user left as it was is replaced by a
// different one from the package, so an upgrade brings its own guide; no other
// existing file is touched.
Result seed(const QStringList& packageFolders);

// Where an installed program finds its package's data: the folder
// ../share/lumivo beside the folder of the executable, then lumivo/ under each
// folder of the system's data search path (XDG_DATA_DIRS).
QStringList packageFolders(const QString& executableFolder);

// The guide's text (Markdown) with the initial password and the maker's
// addresses filled in.
QString guideText();
// Renders the guide as an A4 PDF, replacing path whole.
bool writeGuide(const QString& path);

} // namespace installer
