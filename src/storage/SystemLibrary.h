#pragma once
// A system library that only some actions need (the zip of a backup, the
// workbook of an export), loaded by the first of them instead of by the
// program's start: every library loaded at start-up is time the user waits
// before the first window, and these two bring cryptography and compression
// libraries of their own.
//
// The functions are named by the library's own header, so the compiler checks
// every call against the declarations the build found; only the binding is
// made at run time. The library stays loaded until the program ends.
#include <QString>

namespace storage {

class SystemLibrary {
public:
    // Loads `fileName`: a bare name (a soname such as "libzip.so.4", a DLL
    // name such as "libzip.dll"), looked for where the system keeps its
    // libraries (on Windows, beside the program too) and never in the current
    // folder; or a full path, in the file system's encoding.
    explicit SystemLibrary(const char* fileName);

    bool loaded() const { return handle_ != nullptr; }
    // Why the library or the last function asked for could not be found.
    QString errorString() const { return error_; }

    // Points `function` at the library's function `name`; false, with the
    // reason in errorString(), when the library lacks it.
    template <typename F> bool bind(F*& function, const char* name)
    {
        function = reinterpret_cast<F*>(resolve(name));
        return function != nullptr;
    }

private:
    void* resolve(const char* name);

    void* handle_ = nullptr;
    QString error_;
};

} // namespace storage

// Binds the member of `table` named after one of the library's functions to
// that function: one name for both, so a member never points at another one.
#define LUMIVO_BIND(library, table, function) (library).bind((table).function, #function)
