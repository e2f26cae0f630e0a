/*
 * Runs a dialog in one of two ways: an installed responder gets it already shown and drives it,
 * otherwise exec() blocks in the dialog's own loop, after a check that can abort the program.
 */
#include "ui/Dialogs.h"

#include <QDialog>
#include <QtGlobal>

namespace ui {
namespace {
Dialogs::Responder& current()
{
    static Dialogs::Responder r;
    return r;
}
} // namespace

void failIfUnscripted(const char* what, const QString& detail)
{
    if (qEnvironmentVariableIsSet("LUMIVO_FAIL_UNSCRIPTED_MODALS"))
        qFatal("Unscripted modal %s: %s", what, qPrintable(detail));
}

int Dialogs::run(QDialog& dialog)
{
    if (current()) {
        dialog.show();
        const int result = current()(dialog);
        // If the responder left the dialog open, done() closes it, so that DialogForm::FormClose()
        // still runs.
        if (dialog.isVisible())
            dialog.done(result);
        return result;
    }
    failIfUnscripted("dialog", dialog.objectName());
    return dialog.exec();
}

void Dialogs::setResponder(Responder r) { current() = std::move(r); }
Dialogs::Responder Dialogs::responder() { return current(); }

} // namespace ui
