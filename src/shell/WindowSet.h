#pragma once
// The program's persistent windows, created once and hidden, and the hand-overs
// between them. The access window comes first and is the main window.
#include <functional>
#include <memory>

namespace storage {
class FolderLock;
}

class TfrmPassword;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmCreaDVD;
class TfrmApriDVD;
class TfrmDVD;
class TfrmAnagrafica;
class TfrmRegisti;

class WindowSet {
public:
    // Ends the program: by default the event loop stops at once.
    using Ender = std::function<void()>;

    WindowSet();
    ~WindowSet();
    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;

    // Shows the main window: the start of the program's life on screen.
    void start();
    void setEnder(Ender ender) { ender_ = std::move(ender); }

    TfrmPassword* password() const { return password_.get(); }
    TfrmAvvio* avvio() const { return avvio_.get(); }
    TfrmCambiaPassword* cambiaPassword() const { return cambiaPassword_.get(); }
    TfrmCreaDVD* creaDVD() const { return creaDVD_.get(); }
    TfrmApriDVD* apriDVD() const { return apriDVD_.get(); }
    TfrmDVD* dvd() const { return dvd_.get(); }
    TfrmAnagrafica* anagrafica() const { return anagrafica_.get(); }
    TfrmRegisti* registi() const { return registi_.get(); }

private:
    void end();

    // Destroyed in the reverse order of creation.
    std::unique_ptr<TfrmPassword> password_;
    std::unique_ptr<TfrmAvvio> avvio_;
    std::unique_ptr<TfrmCambiaPassword> cambiaPassword_;
    std::unique_ptr<TfrmCreaDVD> creaDVD_;
    std::unique_ptr<TfrmApriDVD> apriDVD_;
    std::unique_ptr<TfrmDVD> dvd_;
    std::unique_ptr<TfrmAnagrafica> anagrafica_;
    std::unique_ptr<TfrmRegisti> registi_;
    Ender ender_;
};

// Takes the program folder for this run, before any window is made: holds its
// lock and clears what a crash left behind. When another running program holds
// the folder, tells the user so and gives nothing: the program must then stop.
std::unique_ptr<storage::FolderLock> claimProgramFolder();
