#pragma once
// Makes every write to a regular file fail for as long as it lives, even for
// root, by setting the largest file this process may write to zero bytes (or
// to the room it is given: a write that crosses it takes only the bytes below,
// and the next one fails). The signal the system sends on such a write is
// ignored, so the write just fails, as it would on a full disc.
//
// Windows has no limit on the size of the files a process writes: there the
// limit does nothing, and a test that needs one skips first
// (SKIP_UNLESS_FILE_SIZE_LIMIT).
#include "support/SkipFor.h"

#include <QString>
#include <QtGlobal>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 room = 0)
    {
#ifdef Q_OS_WIN
        Q_UNUSED(room)
#else
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = rlim_t(room);
        setrlimit(RLIMIT_FSIZE, &limit);
#endif
    }
    ~FileSizeLimit()
    {
#ifndef Q_OS_WIN
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
#endif
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Why no limit can be set here, or empty when one can.
    static QString whyNot()
    {
#ifdef Q_OS_WIN
        return QStringLiteral("Windows has no per-process limit on the size of a file: a full disc cannot be "
                              "made here");
#else
        return {};
#endif
    }

private:
#ifndef Q_OS_WIN
    rlimit previous_ {};
    void (*previousHandler_)(int) = nullptr;
#endif
};

// Skips a test that needs a full disc where no file size limit can make one.
#define SKIP_UNLESS_FILE_SIZE_LIMIT() SKIP_FOR(FileSizeLimit::whyNot())
