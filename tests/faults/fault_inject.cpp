// A fault injector preloaded into a child process by the fault trials.
//
// It watches the file operations on paths under LUMIVO_FAULT_PREFIX (the
// program folder) and on the descriptors opened there. The N-th watched
// operation of the kind LUMIVO_FAULT_OP ("any", "open", "read", "write",
// "pwrite", "fsync", "rename", "ftruncate", "link", "unlink", "close") either fails with
// LUMIVO_FAULT_ERRNO (ENOSPC, EIO, EACCES) or, with LUMIVO_FAULT_MODE=kill,
// kills the process on the spot, as a power cut would. With
// LUMIVO_FAULT_MODE=short a write ("write", "pwrite") takes only part of its
// bytes, as a disc that fills up meanwhile does: half of them (at least one;
// a write of one byte, and a stream's flush, just fail), and the next write on
// that descriptor fails with the error. N is LUMIVO_FAULT_AT (0: count only). With
// LUMIVO_FAULT_WAIT_ARM=1 nothing is counted until the process calls
// lumivo_fault_arm(): the driver arms the injector when the user's command
// starts, after the window has been prepared, and disarms it with
// lumivo_fault_disarm() when the command has ended, before the program lets go
// of its folder. What happened is appended to LUMIVO_FAULT_LOG:
//   FIRED <op> <path>      the fault was injected
//   COUNT <n>              watched operations of that kind, at exit
//   TALLY <op> <n>         watched operations of each kind, at exit
//   OUTSIDE <op> <path>    a write outside the folder and outside LUMIVO_FAULT_ALLOW
//   REFUSED <op> <path>    a call a file system of lesser means refuses (below)
//
// With LUMIVO_FAULT_ORDER=1 the log also gives, armed or not, the order in
// which files under the folder are written, synced and renamed, so that a
// test can tell whether a file was on the disc before its rename:
//   ORDER write <path>          the first write to a descriptor since it was
//                               opened or last synced
//   ORDER fsync <path>          a sync of it that succeeded (fsync, fdatasync)
//   ORDER rename <from>\t<to>   a rename that succeeded
//
// Two switches make the folder a file system of lesser means, whatever the
// fault: LUMIVO_FAULT_NO_RENAMEAT2=1, where renameat2() answers EINVAL (no
// rename that never replaces), and LUMIVO_FAULT_NO_LINK=1, where link() and
// linkat() answer EPERM and an unnamed file (O_TMPFILE) cannot be made, as on
// a memory stick. A third, LUMIVO_FAULT_OTHER_DISC=1, puts the photo folder on
// a disc of its own, which no rename crosses (EXDEV). None is counted as an
// operation or as the fault.
//
// The C library's stdio calls (fopen, fdopen, fread, fwrite, fflush, fclose,
// mkstemp), which libraries such as libzip use, reach the system through the C
// library's own entry points, which a preloaded open() or write() never sees;
// they are watched here under the same kinds ("open", "read", "write", "close").
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int maxFds = 65536;
char fdPaths[maxFds][256];
bool fdWatched[maxFds];

const char* prefix = nullptr;
size_t prefixLength = 0;
const char* faultOp = "any";
long faultAt = 0;
int faultErrno = ENOSPC;
bool killMode = false;
bool shortMode = false;
bool noRenameAt2 = false;
bool noLink = false;
// The photo folder on a disc of its own (LUMIVO_FAULT_OTHER_DISC=1).
bool otherDisc = false;
bool orderLog = false;
long counted = 0;
int logFd = -1;
bool ready = false;
bool armed = true;
const char* allowList = nullptr;

// Descriptors whose next write fails, after a write that took only part of its bytes.
bool fdFull[maxFds];
// Descriptors written since they were opened or last synced (LUMIVO_FAULT_ORDER).
bool fdDirty[maxFds];

// The watched operations of each kind while armed, whatever kind is counted.
struct Tally {
    const char* op;
    long n;
};
Tally tallies[] = {{"open", 0},      {"read", 0}, {"write", 0},  {"pwrite", 0}, {"fsync", 0}, {"rename", 0},
                   {"ftruncate", 0}, {"link", 0}, {"unlink", 0}, {"close", 0},  {"mkdir", 0}};

template <typename F> F real(const char* name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }

void logLine(const char* kind, const char* op, const char* path)
{
    if (logFd < 0)
        return;
    char line[1200];
    const int n = snprintf(line, sizeof line, "%s %s %s\n", kind, op, path ? path : "-");
    static auto realWrite = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (n > 0)
        realWrite(logFd, line, size_t(n) < sizeof line ? size_t(n) : sizeof line - 1);
}

__attribute__((constructor)) void start()
{
    prefix = getenv("LUMIVO_FAULT_PREFIX");
    prefixLength = prefix ? strlen(prefix) : 0;
    if (const char* op = getenv("LUMIVO_FAULT_OP"))
        faultOp = op;
    if (const char* at = getenv("LUMIVO_FAULT_AT"))
        faultAt = atol(at);
    if (const char* e = getenv("LUMIVO_FAULT_ERRNO")) {
        if (!strcmp(e, "EIO"))
            faultErrno = EIO;
        else if (!strcmp(e, "EACCES"))
            faultErrno = EACCES;
        else
            faultErrno = ENOSPC;
    }
    if (const char* mode = getenv("LUMIVO_FAULT_MODE")) {
        killMode = !strcmp(mode, "kill");
        shortMode = !strcmp(mode, "short");
    }
    const auto on = [](const char* name) { return getenv(name) && !strcmp(getenv(name), "1"); };
    noRenameAt2 = on("LUMIVO_FAULT_NO_RENAMEAT2");
    noLink = on("LUMIVO_FAULT_NO_LINK");
    otherDisc = on("LUMIVO_FAULT_OTHER_DISC");
    orderLog = on("LUMIVO_FAULT_ORDER");
    allowList = getenv("LUMIVO_FAULT_ALLOW");
    if (const char* log = getenv("LUMIVO_FAULT_LOG")) {
        static auto realOpen = real<int (*)(const char*, int, ...)>("open");
        logFd = realOpen(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    ready = prefix && prefixLength > 0;
    if (const char* wait = getenv("LUMIVO_FAULT_WAIT_ARM"))
        armed = strcmp(wait, "1") != 0;
}

__attribute__((destructor)) void stop()
{
    char n[32];
    snprintf(n, sizeof n, "%ld", counted);
    logLine("COUNT", n, "-");
    for (const Tally& t : tallies) {
        snprintf(n, sizeof n, "%ld", t.n);
        logLine("TALLY", t.op, n);
    }
}

// Inside the program folder, or the folder itself (opened to make a temporary file in it).
bool under(const char* path)
{
    if (!ready || !path)
        return false;
    if (strncmp(path, prefix, prefixLength) == 0)
        return true;
    return prefixLength > 1 && strlen(path) == prefixLength - 1 && strncmp(path, prefix, prefixLength - 1) == 0;
}

bool allowed(const char* path)
{
    if (!path || path[0] != '/')
        return true; // relative paths: the program uses none for its data
    if (!strncmp(path, "/dev/", 5) || !strncmp(path, "/proc/", 6))
        return true;
    if (!allowList)
        return false;
    const char* p = allowList;
    while (*p) {
        const char* end = strchr(p, ':');
        const size_t len = end ? size_t(end - p) : strlen(p);
        if (len > 0 && !strncmp(path, p, len))
            return true;
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}

// True when this watched operation is the one to fail (errno set); kills instead
// in kill mode. In short mode a write given `partial` is told to take part of
// its bytes instead; any other operation just fails.
bool strike(const char* op, const char* path, bool* partial = nullptr)
{
    if (!armed)
        return false;
    for (Tally& t : tallies)
        t.n += strcmp(t.op, op) == 0 ? 1 : 0;
    if (strcmp(faultOp, "any") != 0 && strcmp(faultOp, op) != 0)
        return false;
    ++counted;
    if (faultAt <= 0 || counted != faultAt)
        return false;
    logLine("FIRED", op, path);
    if (killMode)
        raise(SIGKILL);
    if (partial)
        *partial = shortMode;
    errno = faultErrno;
    return true;
}

// The write after one that took part of its bytes fails: the disc is full now.
bool full(int fd)
{
    if (!fdFull[fd])
        return false;
    fdFull[fd] = false;
    errno = faultErrno;
    return true;
}

// The bytes (or items) a short write takes: half, so at least one of two or
// more; a write of one just fails.
size_t partOf(size_t count) { return count / 2; }

// A call a file system of lesser means refuses, with its answer.
bool refuse(bool refused, const char* op, const char* path, int answer)
{
    if (!refused)
        return false;
    logLine("REFUSED", op, path);
    errno = answer;
    return true;
}

// A photo folder moved to a bigger disc and left as a link: no rename crosses
// into it or out of it (EXDEV).
bool inPhotoFolder(const char* path)
{
    static const char folder[] = "Collezione_DVD/";
    return under(path) && strncmp(path + prefixLength, folder, sizeof folder - 1) == 0;
}
bool acrossDiscs(const char* from, const char* to)
{
    return otherDisc && (under(from) || under(to)) && inPhotoFolder(from) != inPhotoFolder(to);
}

bool fdUnder(int fd) { return fd >= 0 && fd < maxFds && fdWatched[fd]; }

// The order log: a write that took bytes, a sync that succeeded, a rename that did.
template <typename N> N written(int fd, N taken)
{
    if (orderLog && taken > 0 && fdUnder(fd) && !fdDirty[fd]) {
        fdDirty[fd] = true;
        logLine("ORDER", "write", fdPaths[fd]);
    }
    return taken;
}

int synced(int fd, int result)
{
    if (orderLog && result == 0 && fdUnder(fd)) {
        fdDirty[fd] = false;
        logLine("ORDER", "fsync", fdPaths[fd]);
    }
    return result;
}

int renamed(const char* from, const char* to, int result)
{
    if (orderLog && result == 0 && (under(from) || under(to))) {
        char both[1100];
        snprintf(both, sizeof both, "%s\t%s", from, to);
        logLine("ORDER", "rename", both);
    }
    return result;
}

void remember(int fd, const char* path)
{
    if (fd < 0 || fd >= maxFds)
        return;
    fdWatched[fd] = under(path);
    fdFull[fd] = false;
    fdDirty[fd] = false;
    if (fdWatched[fd]) {
        strncpy(fdPaths[fd], path, sizeof fdPaths[fd] - 1);
        fdPaths[fd][sizeof fdPaths[fd] - 1] = 0;
    }
}

bool writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

int openCommon(const char* name, int dirfd, const char* path, int flags, mode_t mode, bool at)
{
    if (under(path) && refuse(noLink && (flags & __O_TMPFILE) == __O_TMPFILE, "open-tmpfile", path, EOPNOTSUPP))
        return -1;
    if (under(path) && strike("open", path))
        return -1;
    if (ready && writes(flags) && !under(path) && !allowed(path))
        logLine("OUTSIDE", "open", path);
    int fd;
    if (at) {
        static auto realOpenAt = real<int (*)(int, const char*, int, ...)>("openat");
        static auto realOpenAt64 = real<int (*)(int, const char*, int, ...)>("openat64");
        fd = (strcmp(name, "openat64") == 0 ? realOpenAt64 : realOpenAt)(dirfd, path, flags, mode);
    } else {
        static auto realOpen = real<int (*)(const char*, int, ...)>("open");
        static auto realOpen64 = real<int (*)(const char*, int, ...)>("open64");
        fd = (strcmp(name, "open64") == 0 ? realOpen64 : realOpen)(path, flags, mode);
    }
    remember(fd, path);
    return fd;
}

mode_t modeOf(int flags, va_list args)
{
    if (flags & (O_CREAT | __O_TMPFILE))
        return mode_t(va_arg(args, int));
    return 0;
}

// A watched write of `count` bytes, made by `make(bytes)`: failed, or taking
// only part of its bytes (the next one on the descriptor then fails), when it
// is the one to strike.
template <typename Write> ssize_t watchedWrite(const char* op, int fd, size_t count, Write make)
{
    bool partial = false;
    if (fdUnder(fd) && (full(fd) || strike(op, fdPaths[fd], &partial))) {
        if (!partial || partOf(count) == 0)
            return -1;
        fdFull[fd] = true;
        return written(fd, make(partOf(count)));
    }
    return written(fd, make(count));
}

} // namespace

extern "C" {

void lumivo_fault_arm() { armed = true; }
void lumivo_fault_disarm() { armed = false; }

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openCommon("open", AT_FDCWD, path, flags, mode, false);
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openCommon("open64", AT_FDCWD, path, flags, mode, false);
}

int openat(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openCommon("openat", dirfd, path, flags, mode, true);
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openCommon("openat64", dirfd, path, flags, mode, true);
}

int __open_2(const char* path, int flags) { return openCommon("open", AT_FDCWD, path, flags, 0, false); }
int __open64_2(const char* path, int flags) { return openCommon("open64", AT_FDCWD, path, flags, 0, false); }

int close(int fd)
{
    static auto realClose = real<int (*)(int)>("close");
    if (fd >= 0 && fd < maxFds)
        fdWatched[fd] = fdFull[fd] = fdDirty[fd] = false;
    return realClose(fd);
}

ssize_t read(int fd, void* buffer, size_t count)
{
    static auto realRead = real<ssize_t (*)(int, void*, size_t)>("read");
    if (fdUnder(fd) && strike("read", fdPaths[fd]))
        return -1;
    return realRead(fd, buffer, count);
}

ssize_t write(int fd, const void* buffer, size_t count)
{
    static auto realWrite = real<ssize_t (*)(int, const void*, size_t)>("write");
    return watchedWrite("write", fd, count, [&](size_t n) { return realWrite(fd, buffer, n); });
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    static auto realPwrite = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return watchedWrite("pwrite", fd, count, [&](size_t n) { return realPwrite(fd, buffer, n, offset); });
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset)
{
    static auto realPwrite64 = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return watchedWrite("pwrite", fd, count, [&](size_t n) { return realPwrite64(fd, buffer, n, offset); });
}

int fsync(int fd)
{
    static auto realFsync = real<int (*)(int)>("fsync");
    if (fdUnder(fd) && strike("fsync", fdPaths[fd]))
        return -1;
    return synced(fd, realFsync(fd));
}

int fdatasync(int fd)
{
    static auto realFdatasync = real<int (*)(int)>("fdatasync");
    if (fdUnder(fd) && strike("fsync", fdPaths[fd]))
        return -1;
    return synced(fd, realFdatasync(fd));
}

int ftruncate(int fd, off_t length)
{
    static auto realFtruncate = real<int (*)(int, off_t)>("ftruncate");
    if (fdUnder(fd) && strike("ftruncate", fdPaths[fd]))
        return -1;
    return realFtruncate(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    static auto realFtruncate64 = real<int (*)(int, off64_t)>("ftruncate64");
    if (fdUnder(fd) && strike("ftruncate", fdPaths[fd]))
        return -1;
    return realFtruncate64(fd, length);
}

int rename(const char* from, const char* to)
{
    static auto realRename = real<int (*)(const char*, const char*)>("rename");
    if (refuse(acrossDiscs(from, to), "cross-disc", to, EXDEV))
        return -1;
    if ((under(from) || under(to)) && strike("rename", to))
        return -1;
    if (ready && !under(to) && !allowed(to))
        logLine("OUTSIDE", "rename", to);
    return renamed(from, to, realRename(from, to));
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static auto realRenameAt = real<int (*)(int, const char*, int, const char*)>("renameat");
    if (refuse(acrossDiscs(from, to), "cross-disc", to, EXDEV))
        return -1;
    if ((under(from) || under(to)) && strike("rename", to))
        return -1;
    if (ready && !under(to) && !allowed(to))
        logLine("OUTSIDE", "rename", to);
    return renamed(from, to, realRenameAt(fromDir, from, toDir, to));
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    static auto realRenameAt2 = real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    if (refuse(acrossDiscs(from, to), "cross-disc", to, EXDEV))
        return -1;
    if ((under(from) || under(to)) && refuse(noRenameAt2, "renameat2", to, EINVAL))
        return -1;
    if ((under(from) || under(to)) && strike("rename", to))
        return -1;
    if (ready && !under(to) && !allowed(to))
        logLine("OUTSIDE", "rename", to);
    return renamed(from, to, realRenameAt2(fromDir, from, toDir, to, flags));
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    static auto realLinkAt = real<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (under(to) && refuse(noLink, "link", to, EPERM))
        return -1;
    if (under(to) && strike("link", to))
        return -1;
    if (ready && !under(to) && !allowed(to))
        logLine("OUTSIDE", "link", to);
    return realLinkAt(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to)
{
    static auto realLink = real<int (*)(const char*, const char*)>("link");
    if (under(to) && refuse(noLink, "link", to, EPERM))
        return -1;
    if (under(to) && strike("link", to))
        return -1;
    if (ready && !under(to) && !allowed(to))
        logLine("OUTSIDE", "link", to);
    return realLink(from, to);
}

int unlink(const char* path)
{
    static auto realUnlink = real<int (*)(const char*)>("unlink");
    if (under(path) && strike("unlink", path))
        return -1;
    if (ready && !under(path) && !allowed(path))
        logLine("OUTSIDE", "unlink", path);
    return realUnlink(path);
}

int mkdir(const char* path, mode_t mode)
{
    static auto realMkdir = real<int (*)(const char*, mode_t)>("mkdir");
    if (under(path) && strike("mkdir", path))
        return -1;
    if (ready && !under(path) && !allowed(path))
        logLine("OUTSIDE", "mkdir", path);
    return realMkdir(path, mode);
}

// stdio, as libraries use it: a stream opened under the folder is watched by
// its descriptor, so its reads, writes, flushes and its close can fail in turn.
FILE* fopenCommon(const char* name, const char* path, const char* mode)
{
    if (under(path) && strike("open", path)) {
        return nullptr;
    }
    const bool writing = mode && (strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+'));
    if (ready && writing && !under(path) && !allowed(path))
        logLine("OUTSIDE", "fopen", path);
    using Fopen = FILE* (*)(const char*, const char*);
    static auto realFopen = real<Fopen>("fopen");
    static auto realFopen64 = real<Fopen>("fopen64");
    FILE* f = (strcmp(name, "fopen64") == 0 ? realFopen64 : realFopen)(path, mode);
    if (f)
        remember(fileno(f), path);
    return f;
}

FILE* fopen(const char* path, const char* mode) { return fopenCommon("fopen", path, mode); }
FILE* fopen64(const char* path, const char* mode) { return fopenCommon("fopen64", path, mode); }

FILE* fdopen(int fd, const char* mode)
{
    static auto realFdopen = real<FILE* (*)(int, const char*)>("fdopen");
    if (fdUnder(fd) && strike("open", fdPaths[fd]))
        return nullptr;
    return realFdopen(fd, mode);
}

size_t fread(void* buffer, size_t size, size_t count, FILE* stream)
{
    static auto realFread = real<size_t (*)(void*, size_t, size_t, FILE*)>("fread");
    const int fd = fileno(stream);
    if (fdUnder(fd) && strike("read", fdPaths[fd]))
        return 0; // errno set; the stream's own error flag is not reachable from here
    return realFread(buffer, size, count, stream);
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream)
{
    static auto realFwrite = real<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
    const int fd = fileno(stream);
    bool partial = false;
    if (fdUnder(fd) && (full(fd) || strike("write", fdPaths[fd], &partial))) {
        // Part of the items, which for bytes (size 1, as libraries write) is part of the bytes.
        if (!partial || partOf(count) == 0)
            return 0;
        fdFull[fd] = true;
        return written(fd, realFwrite(buffer, size, partOf(count), stream));
    }
    return written(fd, realFwrite(buffer, size, count, stream));
}

int fflush(FILE* stream)
{
    static auto realFflush = real<int (*)(FILE*)>("fflush");
    const int fd = stream ? fileno(stream) : -1; // fflush(NULL) flushes every stream
    if (fdUnder(fd) && (full(fd) || strike("write", fdPaths[fd])))
        return EOF;
    return realFflush(stream);
}

int fclose(FILE* stream)
{
    static auto realFclose = real<int (*)(FILE*)>("fclose");
    const int fd = fileno(stream);
    const bool watched = fdUnder(fd);
    char path[256] = "";
    if (watched)
        memcpy(path, fdPaths[fd], sizeof path);
    if (fd >= 0 && fd < maxFds)
        fdWatched[fd] = fdFull[fd] = fdDirty[fd] = false;
    // A failed close still closes the stream, as the real one does: only the
    // data it had yet to write is lost.
    if (watched && strike("close", path)) {
        const int saved = errno;
        realFclose(stream);
        errno = saved;
        return EOF;
    }
    return realFclose(stream);
}

int mkstemp(char* pattern)
{
    static auto realMkstemp = real<int (*)(char*)>("mkstemp");
    if (under(pattern) && strike("open", pattern))
        return -1;
    const int fd = realMkstemp(pattern);
    remember(fd, pattern);
    return fd;
}

int mkstemp64(char* pattern)
{
    static auto realMkstemp64 = real<int (*)(char*)>("mkstemp64");
    if (under(pattern) && strike("open", pattern))
        return -1;
    const int fd = realMkstemp64(pattern);
    remember(fd, pattern);
    return fd;
}

} // extern "C"
