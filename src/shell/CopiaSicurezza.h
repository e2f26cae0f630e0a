#pragma once
// The hub's two catalogue commands: "Copia di sicurezza" writes the whole
// catalogue to one zip, "Ripristina copia" puts a zip's catalogue in place of
// the current one. Both show their progress in a dialog that can be cancelled.
class QWidget;

namespace shell {

// Asks for the zip's name and writes the backup.
void copiaDiSicurezza(QWidget* parent);
enum class RestoreOutcome {
    Kept, // nothing changed (cancelled, refused, failed before any change)
    Replaced, // the catalogue was replaced: back to the access window
    Stop, // a move failed after the plan was written: the program must end,
    // and its next start finishes the restore
};
// Asks for a zip, checks it, asks for confirmation and restores it.
RestoreOutcome ripristinaCopia(QWidget* parent);

} // namespace shell
