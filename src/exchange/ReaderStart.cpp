/*
 * Probes a file and closes it again, so a reader reopens it by path.
 */
#include "exchange/ReaderStart.h"

#include <QFile>

namespace exchange {

SourceFault readFileStart(const QString& path, qint64& size, QByteArray& signature)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return faultOf(SourceFault::Kind::CannotOpen, file.errorString());
    size = file.size();
    // A file under four bytes gives a shorter signature, which equals no four-byte one.
    signature = file.read(4);
    file.close();
    if (size == 0)
        return faultOf(SourceFault::Kind::Empty);
    return {};
}

} // namespace exchange
