#pragma once
// The one entry point for every modal dialog of our own (search, attachments,
// help, zoom, export, slide show, filmography, print windows...). The program
// runs the dialog's own event loop; a test installs a responder that receives
// the live dialog, drives it and closes it.
#include <QString>
#include <functional>

class QDialog;

namespace ui {

class Dialogs {
public:
    // Receives the dialog, already shown (not modal), and returns its result code.
    using Responder = std::function<int(QDialog& dialog)>;

    // Shows the dialog modally and returns its result code (QDialog::Accepted...).
    static int run(QDialog& dialog);

    static void setResponder(Responder responder);
    static Responder responder();
};

// A modal moment that nobody scripted while the program runs under test: the
// test fails at once instead of waiting on a window that no one will close.
// Set by the test runner through LUMIVO_FAIL_UNSCRIPTED_MODALS.
void failIfUnscripted(const char* what, const QString& detail);

} // namespace ui
