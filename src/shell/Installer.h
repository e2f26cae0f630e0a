#pragma once
// Lays down a program folder: the password file with the initial password and
// the user guide. What is already there is kept: a password the user changed is
// never put back to the initial one.
#include <QString>

namespace Installer {

enum class Step { Written, Kept, Failed };

struct Result {
    Step password = Step::Failed;
    Step guide = Step::Failed;
    bool ok() const { return password != Step::Failed && guide != Step::Failed; }
};

// folder becomes the program folder.
Result layDown(const QString& folder);

// The guide's text (Markdown) with the initial password and the maker's
// addresses filled in.
QString guideText();
// Renders the guide as an A4 PDF, replacing path whole.
bool writeGuide(const QString& path);

} // namespace Installer
