#pragma once
// A page of memory followed by one the process may not touch: a text copied
// to the end of the first is followed by nothing readable, so a reader that
// looks one byte past its end crashes the test instead of reading what lies
// there. On Linux the second page is mapped with no access (mprotect); on
// Windows it is reserved with no access (VirtualProtect, PAGE_NOACCESS).
#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>

namespace testsupport {

class GuardedPage {
public:
    GuardedPage();
    ~GuardedPage();
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;

    bool ready() const { return base_ != nullptr; }
    // `text` (at most a page) copied so that its last byte is the page's last.
    QByteArrayView atEnd(const QByteArray& text);

private:
    std::size_t size_ = 0;
    char* base_ = nullptr;
};

} // namespace testsupport
