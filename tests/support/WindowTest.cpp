/*
 * Holds what a window test shares in one Parts object, which init() makes anew and cleanup()
 * drops.
 */
#include "support/WindowTest.h"

#include <optional>

namespace testing {

struct WindowTest::Parts {
    // Made in this order and torn down in the reverse one, the folder last.
    TemporaryProgramFolder folder;
    // An empty optional runs no constructor, so a seam not chosen installs no responder.
    std::optional<ScriptedMessages> messages;
    std::optional<ScriptedFileDialogs> files;
    std::optional<ScriptedDialogs> dialogs;
    std::optional<ScriptedOpener> opener;
};

void WindowTest::init()
{
    parts_ = std::make_shared<Parts>();
    dir = &parts_->folder;
    // seams_ is a set of bits: 5 is Messages and Dialogs, leaving files and opener null.
    messages = seams_ & Messages ? &parts_->messages.emplace() : nullptr;
    files = seams_ & FileDialogs ? &parts_->files.emplace() : nullptr;
    dialogs = seams_ & Dialogs ? &parts_->dialogs.emplace() : nullptr;
    opener = seams_ & Opener ? &parts_->opener.emplace() : nullptr;
}

void WindowTest::cleanup()
{
    dir = nullptr;
    messages = nullptr;
    files = nullptr;
    dialogs = nullptr;
    opener = nullptr;
    parts_.reset();
}

} // namespace testing
