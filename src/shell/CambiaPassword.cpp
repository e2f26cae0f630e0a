/*
 * Checks the old password, then the new one and its confirmation, and stores the new one in
 * scrambled form. Each keystroke reaches enableOK through the boxes' textChanged signals, and
 * Enter is caught by the event filter to move between the boxes. cmdOKClick makes its checks in a
 * fixed order and leaves the window open on a refusal or an error; success alone makes it close
 * the window. Closing goes through FormClose, which wipes the boxes and brings back the access
 * window.
 */
#include "shell/CambiaPassword.h"

#include "shell/AccessLook.h"
#include "shell/Crypt.h"
#include "shell/PasswordFile.h"
#include "storage/TextCodec.h"
#include "ui/Messages.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString wrongOld = QStringLiteral("Attenzione: vecchia password errata.");
const QString notConfirmed = QStringLiteral("Attenzione: la nuova password non è stata confermata correttamente. "
                                            "E' necessario reinserire entrambi i valori.");
const QString changeError =
    QStringLiteral("Attenzione: si è verificato un errore durante la procedura di modifica della password. "
                   "Si consiglia di reinstallare il software.");
const QString changed = QStringLiteral("Modifica della password completata con successo.");
// The scrambler carries one byte per character: a password with a character
// beyond that could be stored but never matched again.
const QString unusable = QStringLiteral("Attenzione: la nuova password contiene caratteri che non possono essere usati "
                                        "(per esempio il simbolo dell'euro o lettere di alfabeti non latini). "
                                        "Scegli una password composta da lettere, cifre e simboli comuni.");

// Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter; both
// must count.
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
} // namespace

TfrmCambiaPassword::TfrmCambiaPassword(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("TfrmCambiaPassword"));
    accesslook::logo(this, QRect(20, 16, 380, 100));
    accesslook::caption(this, "lblRigo05", QStringLiteral("Vecchia password:"), QRect(20, 126, 380, 22));
    txtPasswordOld = accesslook::passwordBox(this, "txtPasswordOld", "effPasswordOld", QRect(24, 152, 372, 38));
    accesslook::caption(this, "lblRigo06", QStringLiteral("Nuova password:"), QRect(20, 200, 380, 22));
    txtPasswordNew = accesslook::passwordBox(this, "txtPasswordNew", "effPasswordNew", QRect(24, 226, 372, 38));
    accesslook::caption(this, "lblRigo07", QStringLiteral("Conferma nuova password:"), QRect(20, 274, 380, 22));
    txtConferma = accesslook::passwordBox(this, "txtConferma", "effConferma", QRect(24, 300, 372, 38));
    cmdOK = accesslook::button(this, "cmdOK", QStringLiteral("OK"), QRect(20, 362, 184, 38), true);
    cmdEsci = accesslook::button(this, "cmdEsci", QStringLiteral("Chiudi"), QRect(216, 362, 184, 38), false);
    accesslook::styleWindow(this, QStringLiteral(" Cambia password"), 420, 420);

    // The boxes start empty and have sent no textChanged yet, so the button has to be disabled by
    // hand this once.
    cmdOK->setEnabled(false);
    connect(txtPasswordOld, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtPasswordOldChange);
    connect(txtPasswordNew, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtPasswordNewChange);
    connect(txtConferma, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtConfermaChange);
    for (QLineEdit* box : {txtPasswordOld, txtPasswordNew, txtConferma})
        box->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
}

void TfrmCambiaPassword::FormShow()
{
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
    txtPasswordOld->setFocus();
}

void TfrmCambiaPassword::FormClose()
{
    // The window is only hidden: the passwords typed into it must not stay
    // behind in its boxes until the next showing.
    for (QLineEdit* box : {txtPasswordOld, txtPasswordNew, txtConferma})
        box->clear();
    // With no window to return to there is nothing to empty or show; the boxes above are already
    // cleared by then.
    QWidget* accessWindow = handOver();
    if (!accessWindow)
        return;
    // The entry is looked up by its object name, which keeps this file free of the access window's
    // type. If that name changes, the window still appears, but with its old text and without the
    // focus.
    auto* entry = accessWindow->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    if (entry)
        entry->clear();
    ui::showWindow(accessWindow);
    if (entry)
        entry->setFocus();
}

bool TfrmCambiaPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (isEnter(key)) {
            if (watched == txtPasswordOld)
                txtPasswordOldKeyDown(key);
            else if (watched == txtPasswordNew)
                txtPasswordNewKeyDown(key);
            else if (watched == txtConferma)
                txtConfermaKeyDown(key);
            else
                return ui::Form::eventFilter(watched, event);
            // Enter ends here, so neither the box nor the window acts on it as well. Other keys,
            // and Enter from any other watched object, go on to the base class.
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// Runs after every change in any box, including the clearing done by the program, so the button's
// state always follows the three texts.
void TfrmCambiaPassword::enableOK()
{
    cmdOK->setEnabled(!storage::isBlank(txtPasswordOld->text()) && !storage::isBlank(txtPasswordNew->text())
                      && !storage::isBlank(txtConferma->text()));
}

void TfrmCambiaPassword::txtPasswordOldKeyDown(int key)
{
    if (isEnter(key))
        txtPasswordNew->setFocus();
}

void TfrmCambiaPassword::txtPasswordNewKeyDown(int key)
{
    if (isEnter(key))
        txtConferma->setFocus();
}

// Closes the circle old, new, confirmation, old: Enter in the last box does not press OK.
void TfrmCambiaPassword::txtConfermaKeyDown(int key)
{
    if (isEnter(key))
        txtPasswordOld->setFocus();
}

// Shows the message first and empties the boxes once it is dismissed. The clearing fires
// textChanged, which disables OK until the user has filled them again.
void TfrmCambiaPassword::refuse(const QString& message, std::initializer_list<QLineEdit*> emptied, QLineEdit* focus)
{
    ui::Messages::plain(this, message);
    for (QLineEdit* box : emptied)
        box->clear();
    focus->setFocus();
}

void TfrmCambiaPassword::cmdOKClick()
{
    // The slot is public and can be called without the button, so blank boxes are turned away here
    // too.
    if (!cmdOK->isEnabled())
        return;
    // Read afresh at each click. No value means the stored password could not be obtained, which
    // is reported as an error of the procedure and not as a wrong old password.
    const std::optional<QString> stored = passwordfile::storedPassword();
    if (!stored) {
        ui::Messages::plain(this, changeError);
        return;
    }
    // Both sides must be in the normalised form, the same one that is encoded and written below;
    // otherwise a password set here would not match at the next change.
    if (*stored != passwordfile::normalised(txtPasswordOld->text()))
        return refuse(wrongOld, {txtPasswordOld}, txtPasswordOld);
    // Compared before upper-casing: a confirmation that differs only in letter
    // case does not confirm.
    if (storage::trimmed(txtPasswordNew->text()) != storage::trimmed(txtConferma->text()))
        return refuse(notConfirmed, {txtPasswordNew, txtConferma}, txtPasswordNew);
    // The check for usable characters follows normalisation because this is the exact text handed
    // to Encode.
    const QString newPassword = passwordfile::normalised(txtPasswordNew->text());
    if (!passwordfile::fitsScrambler(newPassword))
        return refuse(unusable, {txtPasswordNew, txtConferma}, txtPasswordNew);
    if (!passwordfile::write(scrambler::Encode(newPassword))) {
        ui::Messages::plain(this, changeError);
        return;
    }
    ui::Messages::plain(this, changed);
    close();
}

void TfrmCambiaPassword::cmdEsciClick() { close(); }
