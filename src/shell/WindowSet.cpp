#include "shell/WindowSet.h"

#include "dvd/ApriDVD.h"
#include "dvd/CreaDVD.h"
#include "dvd/DVD.h"
#include "people/Anagrafica.h"
#include "people/Registi.h"
#include "shell/Avvio.h"
#include "shell/CambiaPassword.h"
#include "shell/Password.h"
#include "storage/FolderLock.h"
#include "storage/ProgramFolder.h"
#include "ui/Messages.h"

#include <QApplication>

WindowSet::WindowSet()
    : ender_([] { QCoreApplication::exit(0); })
{
    // A hidden window is no reason to end: the program ends only when told to,
    // so a hand-over that hides the last visible window never ends it.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // The persistent windows, in the program's order of creation. The dialogs
    // (help, about, credits, zoom, searches, exports, print, slide shows,
    // attachments, filmographies) are made fresh by their openers each time, so
    // no start-up instance of them is created here.
    password_ = std::make_unique<TfrmPassword>();
    avvio_ = std::make_unique<TfrmAvvio>();
    cambiaPassword_ = std::make_unique<TfrmCambiaPassword>();
    creaDVD_ = std::make_unique<TfrmCreaDVD>();
    apriDVD_ = std::make_unique<TfrmApriDVD>();
    dvd_ = std::make_unique<TfrmDVD>();
    anagrafica_ = std::make_unique<TfrmAnagrafica>();
    registi_ = std::make_unique<TfrmRegisti>();

    password_->setHub(avvio_.get());
    password_->setChangeWindow(cambiaPassword_.get());
    cambiaPassword_->setHandOver(password_.get());

    avvio_->setTiles(anagrafica_.get(), registi_.get(), creaDVD_.get(), apriDVD_.get());
    avvio_->setAccessWindow(password_.get());
    for (ui::Form* working : std::initializer_list<ui::Form*>{anagrafica_.get(), registi_.get(), creaDVD_.get(),
                                                              apriDVD_.get(), dvd_.get()})
        working->setHandOver(avvio_.get());
    apriDVD_->setEditor(dvd_.get());

    QObject::connect(password_.get(), &TfrmPassword::endRequested, password_.get(), [this] { end(); });
    QObject::connect(avvio_.get(), &TfrmAvvio::endRequested, avvio_.get(), [this] { end(); });
}

WindowSet::~WindowSet() = default;

void WindowSet::start() { ui::showWindow(password_.get()); }

void WindowSet::end()
{
    if (ender_)
        ender_();
}

std::unique_ptr<storage::FolderLock> claimProgramFolder()
{
    std::unique_ptr<storage::FolderLock> lock = storage::claimFolder(storage::programFolder());
    if (lock->state() == storage::FolderLock::State::InUse) {
        ui::Messages::warning(nullptr, QStringLiteral("Attenzione: il catalogo contenuto in questa cartella è già "
                                                      "aperto in un'altra finestra di Lumivo."));
        return nullptr;
    }
    return lock;
}
