/*
 * Asks for the password and leads on to the hub or to the window that changes it. The OK button
 * and the Enter key both end in cmdOKClick, which reads the stored password afresh at each try and
 * compares it with the normalised entry. Leading on hides this window, while closing it is how the
 * user leaves the program.
 */
#include "shell/Password.h"

#include "shell/AccessLook.h"
#include "shell/PasswordFile.h"
#include "storage/TextCodec.h"
#include "ui/Messages.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString wrongPassword = QStringLiteral("Attenzione: password errata.");
const QString readingError =
    QStringLiteral("Attenzione: si è verificato un errore durante la procedura di lettura della password. "
                   "Si consiglia di reinstallare il software.");
} // namespace

TfrmPassword::TfrmPassword(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("TfrmPassword"));
    accesslook::logo(this, QRect(20, 16, 380, 100));
    accesslook::caption(this, "lblRigo05", QStringLiteral("Immetti la password e premi OK."), QRect(20, 132, 380, 22));
    txtPassword = accesslook::passwordBox(this, "txtPassword", "effPassword", QRect(24, 162, 372, 38));
    cmdOK = accesslook::button(this, "cmdOK", QStringLiteral("OK"), QRect(20, 226, 184, 38), true);
    cmdEsci = accesslook::button(this, "cmdEsci", QStringLiteral("Esci"), QRect(216, 226, 184, 38), false);
    btnCambiaPassword = accesslook::button(this, "btnCambiaPassword", QStringLiteral("Cambia password"),
                                           QRect(20, 276, 380, 32), false);
    accesslook::styleWindow(this, QStringLiteral(" Lumivo - Autenticazione"), 420, 328);

    // The box starts empty and textChanged has not fired yet, so the first state is set by hand.
    cmdOK->setEnabled(false);
    connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    txtPassword->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(btnCambiaPassword, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
}

void TfrmPassword::FormShow() { txtPassword->setFocus(); }

void TfrmPassword::FormClose() { emit endRequested(); }

bool TfrmPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPassword && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtPasswordKeyDown(key);
            // Enter stops here even when the entry is blank, and the line edit does not see it.
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void TfrmPassword::txtPasswordChange() { cmdOK->setEnabled(!storage::isBlank(txtPassword->text())); }

void TfrmPassword::txtPasswordKeyDown(int key)
{
    // This path does not pass through the button, so its disabled state gives no cover and the
    // blank test is needed again.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !storage::isBlank(txtPassword->text()))
        cmdOKClick();
}

void TfrmPassword::cmdOKClick()
{
    // A blank entry is never checked: with the password file missing it would
    // match the empty stored password.
    if (storage::isBlank(txtPassword->text()))
        return;
    const std::optional<QString> stored = passwordfile::storedPassword();
    // Null means the file could not be read or its value is not hexadecimal. The entry stays in
    // the box, since it was not judged.
    if (!stored) {
        ui::Messages::plain(this, readingError);
        return;
    }
    if (*stored != passwordfile::normalised(txtPassword->text())) {
        ui::Messages::plain(this, wrongPassword);
        // Clearing also fires textChanged, which disables OK until something is typed.
        txtPassword->clear();
        txtPassword->setFocus();
        return;
    }
    // The access window is not seen again; the typed password need not stay in it.
    txtPassword->clear();
    // Calling an empty std::function would throw, so a source that was not set is passed on as a
    // null window.
    ui::showWindow(hub_ ? hub_() : nullptr);
    hide();
}

void TfrmPassword::btnCambiaPasswordClick()
{
    ui::showWindow(changeWindow_ ? changeWindow_() : nullptr);
    // Hidden rather than closed, because closing would count as leaving the program.
    hide();
}

void TfrmPassword::cmdEsciClick() { close(); }
