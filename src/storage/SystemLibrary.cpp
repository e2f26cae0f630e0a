#include "storage/SystemLibrary.h"

#include <dlfcn.h>

namespace storage {

namespace {
QString lastError()
{
    const char* why = dlerror();
    return why ? QString::fromLocal8Bit(why) : QString();
}
} // namespace

SystemLibrary::SystemLibrary(const char* fileName)
{
    // The library's own symbols stay its own, so that they can never stand in
    // for another library's.
    handle_ = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        error_ = lastError();
}

void* SystemLibrary::resolve(const char* name)
{
    if (!handle_)
        return nullptr;
    dlerror();
    void* const symbol = dlsym(handle_, name);
    if (!symbol)
        error_ = lastError();
    return symbol;
}

} // namespace storage
