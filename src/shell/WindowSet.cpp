#include "shell/WindowSet.h"

#include "dvd/ApriDVD.h"
#include "dvd/CreaDVD.h"
#include "dvd/DVD.h"
#include "people/Anagrafica.h"
#include "people/Registi.h"
#include "shell/Avvio.h"
#include "shell/CambiaPassword.h"
#include "shell/Password.h"

#include <QApplication>

WindowSet::WindowSet() : ender_([] { QCoreApplication::exit(0); })
{
    // A hidden window is no reason to end: the program ends only when told to,
    // so a hand-over that hides the last visible window never ends it.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // Only the access window is built now. The dialogs (help, about, credits,
    // zoom, searches, exports, print, slide shows, attachments, filmographies)
    // are made fresh by their openers each time, so no instance of them is
    // created here either.
    password_ = std::make_unique<TfrmPassword>();
    password_->setHub([this] { return static_cast<QWidget*>(avvio()); });
    password_->setChangeWindow([this] { return static_cast<QWidget*>(cambiaPassword()); });
    QObject::connect(password_.get(), &TfrmPassword::endRequested, password_.get(), [this] { end(); });
}

WindowSet::~WindowSet() = default;

void WindowSet::start() { ui::showWindow(password_.get()); }

TfrmAvvio* WindowSet::avvio()
{
    if (!avvio_) {
        avvio_ = std::make_unique<TfrmAvvio>();
        avvio_->setTiles(
            [this] { return static_cast<QWidget*>(anagrafica()); }, [this] { return static_cast<QWidget*>(registi()); },
            [this] { return static_cast<QWidget*>(creaDVD()); }, [this] { return static_cast<QWidget*>(apriDVD()); });
        avvio_->setAccessWindow(password_.get());
        QObject::connect(avvio_.get(), &TfrmAvvio::endRequested, avvio_.get(), [this] { end(); });
    }
    return avvio_.get();
}

TfrmCambiaPassword* WindowSet::cambiaPassword()
{
    if (!cambiaPassword_) {
        cambiaPassword_ = std::make_unique<TfrmCambiaPassword>();
        cambiaPassword_->setHandOver(password_.get());
    }
    return cambiaPassword_.get();
}

template <typename Window> Window* WindowSet::working(std::unique_ptr<Window>& window)
{
    if (!window) {
        QWidget* const hub = avvio();
        window = std::make_unique<Window>();
        window->setHandOver(hub);
    }
    return window.get();
}

TfrmCreaDVD* WindowSet::creaDVD()
{
    // An imported collection opens in the card editor, built with this window.
    if (!creaDVD_)
        working(creaDVD_)->setEditor(dvd());
    return creaDVD_.get();
}
TfrmAnagrafica* WindowSet::anagrafica() { return working(anagrafica_); }
TfrmRegisti* WindowSet::registi() { return working(registi_); }
TfrmDVD* WindowSet::dvd() { return working(dvd_); }

TfrmApriDVD* WindowSet::apriDVD()
{
    if (!apriDVD_) {
        // The card editor is reached only through the collection list, so it
        // is built with the list; both are built before either is shown.
        TfrmDVD* const editor = dvd();
        working(apriDVD_)->setEditor(editor);
    }
    return apriDVD_.get();
}

void WindowSet::end()
{
    if (ender_)
        ender_();
}
