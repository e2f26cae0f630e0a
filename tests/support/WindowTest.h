#pragma once
// The set-up every window test shares: before each test function a fresh
// temporary program folder and the modal seams the test class asked for, each
// scripted (support/ScriptedSeams.h); after it, all of them gone again, so no
// test sees what another left. A seam not asked for stays unscripted: under
// LUMIVO_FAIL_UNSCRIPTED_MODALS it fails the test the moment it is used.
//
// A test class derives from WindowTest and names its seams in its
// constructor. One that builds more per test declares its own init() and
// cleanup() slots, calling WindowTest::init() first and WindowTest::cleanup()
// last.
#include "support/ScriptedSeams.h"
#include "support/TemporaryProgramFolder.h"

#include <QObject>
#include <memory>

namespace testing {

class WindowTest : public QObject {
    Q_OBJECT

public:
    enum Seam {
        NoSeams = 0,
        Messages = 1, // ScriptedMessages
        FileDialogs = 2, // ScriptedFileDialogs
        Dialogs = 4, // ScriptedDialogs
        Opener = 8, // ScriptedOpener
    };
    explicit WindowTest(int seams = NoSeams) : seams_(seams) {}

protected:
    // Valid between init() and cleanup(); a seam not asked for is null.
    TemporaryProgramFolder* dir = nullptr;
    ScriptedMessages* messages = nullptr;
    ScriptedFileDialogs* files = nullptr;
    ScriptedDialogs* dialogs = nullptr;
    ScriptedOpener* opener = nullptr;

protected slots:
    void init();
    void cleanup();

private:
    struct Parts;
    int seams_;
    std::shared_ptr<Parts> parts_;
};

} // namespace testing
