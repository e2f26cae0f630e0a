#pragma once
// The lines a console program writes, ended as the system ends them: "\n" on
// Linux, "\r\n" on Windows, where standard output and standard error are text
// streams that turn each "\n" into "\r\n".
#include <QString>

namespace testsupport {

inline QString consoleLines(QString text)
{
#ifdef Q_OS_WIN
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
#endif
    return text;
}

} // namespace testsupport
