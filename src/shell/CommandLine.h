#pragma once
// The tasks the program runs from the command line without any window, for
// scheduled jobs: `lumivo --copia-di-sicurezza FILE [--cartella DIR]`.
#include <optional>

// Decides before any application object exists. Runs the task and returns its
// exit code when the command line asks for one; nothing when the program is to
// start its windows as usual.
std::optional<int> runWithoutWindows(int argc, char** argv);
