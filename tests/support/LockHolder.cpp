/*
 * Runs the helper process and talks to it over its standard streams: the arguments name the lock,
 * the line "held" on its output says it is taken, and "end" on its input asks it to let go. Both
 * hold functions go through start(), and release() or kill() then ends that same process.
 */
#include "support/LockHolder.h"

#include <QCoreApplication>
#include <QDir>

namespace testsupport {

namespace {
constexpr int patience = 30000; // ms; a loaded machine starts a process slowly
}

LockHolder::~LockHolder()
{
    if (process_.state() != QProcess::NotRunning)
        kill();
}

QString LockHolder::holdFolder(const QString& folder) { return start({QStringLiteral("folder"), folder}); }

QString LockHolder::holdFile(const QString& path, const QByteArray& content)
{
    // Hex carries zero bytes and line breaks whole through a command line: "A" and a line feed go
    // as "410a".
    return start({QStringLiteral("file"), path, QString::fromLatin1(content.toHex())});
}

QString LockHolder::start(const QStringList& arguments)
{
    // The helper is built into the folder of the test programs.
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lumivo_lock_holder"));
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program, arguments);
    if (!process_.waitForStarted(patience))
        return QStringLiteral("the lock holder %1 did not start: %2").arg(program, process_.errorString());
    // The bytes that arrive may be less than a line, so the wait repeats, with the full patience
    // each time.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(patience))
            return QStringLiteral("the lock holder said nothing: %1").arg(process_.errorString());
    }
    const QByteArray said = process_.readLine().trimmed();
    if (said != "held")
        return QStringLiteral("the lock holder did not take the lock: ") + QString::fromUtf8(said);
    return {};
}

bool LockHolder::release()
{
    process_.write("end\n");
    process_.closeWriteChannel();
    return process_.waitForFinished(patience) && process_.exitStatus() == QProcess::NormalExit
           && process_.exitCode() == 0;
}

bool LockHolder::kill()
{
    process_.kill();
    return process_.waitForFinished(patience);
}

} // namespace testsupport
