#pragma once
// The program's persistent windows and the hand-overs between them. The access
// window comes first and is the main window; it is the only one built at
// start-up. Each of the others is built, once, the first time it is asked for
// (in practice just before it is first shown) and then lives, hidden when not
// on screen, until the set is destroyed. A window is the same whenever it is
// built, so when is not seen; only the start-up is quicker.
#include <functional>
#include <memory>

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

    // Each builds its window the first time it is called.
    TfrmPassword* password() const { return password_.get(); }
    TfrmAvvio* avvio();
    TfrmCambiaPassword* cambiaPassword();
    TfrmCreaDVD* creaDVD();
    TfrmApriDVD* apriDVD();
    TfrmDVD* dvd();
    TfrmAnagrafica* anagrafica();
    TfrmRegisti* registi();

private:
    void end();
    // A working window hands over to the hub, which is built first.
    template <typename Window> Window* working(std::unique_ptr<Window>& window);

    // Destroyed in the reverse order of these lines, whatever order they were built in.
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
