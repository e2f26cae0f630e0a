/*
 * Caps a memory buffer by comparing its present size with the capacity.
 */
#include "support/FailDevice.h"

namespace testing {

qint64 FailDevice::writeData(const char* data, qint64 length)
{
    const qint64 room = capacity_ - buffer().size();
    if (room <= 0) {
        failed_ = true;
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
    if (length > room)
        failed_ = true;
    // With capacity 10 and 8 bytes held, writing 5 stores 2 and returns 2.
    return QBuffer::writeData(data, qMin(length, room));
}

} // namespace testing
