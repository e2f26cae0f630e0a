#pragma once
// The program's command line, read before any window exists:
//   lumivo [--cartella DIR]
//   lumivo --copia-di-sicurezza FILE [--cartella DIR]   (a scheduled copy)
//   lumivo --importa FILE --collezione NOME [--cartella DIR]   (a collection made from a spreadsheet)
//   lumivo --help | --version
#include <QString>
#include <optional>

namespace shell {

// Reads the command line before any application object exists and runs what
// needs no window: the list of the options, the version, a scheduled copy, an
// import, or the one line on standard error that says why the command line is
// wrong. Each of these returns its exit code, without a display. Nothing is
// returned when the program is to start its windows as usual; `chosenFolder`
// is then the folder given with --cartella, or empty when none was.
std::optional<int> runWithoutWindows(int argc, char** argv, QString* chosenFolder);

} // namespace shell
