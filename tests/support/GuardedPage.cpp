/*
 * Allocates two adjacent pages and takes all access from the second, so that reading past a text
 * laid against the boundary faults. The constructor leaves base_ null when either step fails, so
 * ready() must hold before atEnd() is called.
 */
#include "support/GuardedPage.h"

#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace testsupport {

#ifdef Q_OS_WIN

GuardedPage::GuardedPage()
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    size_ = system.dwPageSize;
    void* const pages = VirtualAlloc(nullptr, size_ * 2, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!pages)
        return;
    base_ = static_cast<char*>(pages);
    DWORD before = 0;
    if (!VirtualProtect(base_ + size_, size_, PAGE_NOACCESS, &before)) {
        VirtualFree(base_, 0, MEM_RELEASE);
        base_ = nullptr;
    }
}

GuardedPage::~GuardedPage()
{
    if (base_)
        VirtualFree(base_, 0, MEM_RELEASE);
}

#else

GuardedPage::GuardedPage() : size_(std::size_t(sysconf(_SC_PAGESIZE)))
{
    void* const pages = mmap(nullptr, size_ * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return;
    base_ = static_cast<char*>(pages);
    if (mprotect(base_ + size_, size_, PROT_NONE) != 0) {
        munmap(base_, size_ * 2);
        base_ = nullptr;
    }
}

GuardedPage::~GuardedPage()
{
    if (base_)
        munmap(base_, size_ * 2);
}

#endif

QByteArrayView GuardedPage::atEnd(const QByteArray& text)
{
    // With a 4096-byte page, a 10-byte text takes offsets 4086 to 4095. A text longer than the
    // page would start before base_. Each call reuses the page, so earlier views may change.
    char* const at = base_ + size_ - std::size_t(text.size());
    std::memcpy(at, text.constData(), std::size_t(text.size()));
    return QByteArrayView(at, text.size());
}

} // namespace testsupport
