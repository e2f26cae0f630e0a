#pragma once
// A file that no one may read, for as long as this lives; it may still be
// renamed, replaced or removed, and written in place only when asked. On Linux
// its permission bits are cleared (all of them, or all but the owner's write):
// that binds a user (see Unprivileged.h), not root. Windows has no permission
// that keeps a file from its own user: there the file is held open with a
// handle that lets no one else read it (nor write it, unless asked), in this
// process too, whoever runs it.
#include <QString>

namespace testsupport {

class UnreadableFile {
public:
    enum class Writing { Refused, Allowed };

    explicit UnreadableFile(const QString& path, Writing writing = Writing::Refused);
    ~UnreadableFile(); // the file may be read and written again by its owner
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    // Whether the file was made so.
    bool made() const { return made_; }

    // Why the test's own process could still read it, or empty when it cannot.
    static QString whyReadableHere();

private:
    QString path_;
    bool made_ = false;
#ifdef Q_OS_WIN
    void* handle_ = nullptr;
#endif
};

} // namespace testsupport
