#pragma once
// Work on a record's bytes without decoding them: windows that go through a
// whole archive (searches, lists, exports) read fields straight from the
// stored record. The code page keeps ASCII where ASCII is, so trimming and
// folding ASCII letters are the same on the bytes as on the decoded text.
#include "storage/TextCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <optional>

namespace storage {

// Trimming removes every character of code 32 or less.
inline bool isTrimmableByte(char c) { return static_cast<unsigned char>(c) <= 32; }

// ASCII letters folded to lower case; every other byte as it is.
inline char lowerByte(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

inline QByteArrayView trimmedBytes(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isTrimmableByte(bytes[begin]))
        ++begin;
    while (end > begin && isTrimmableByte(bytes[end - 1]))
        --end;
    return bytes.sliced(begin, end - begin);
}

// The stored text of a field: `record` holds the whole record, `offset` is the
// field's length byte. The length byte is not trusted: a damaged one never
// reaches past the field's capacity into the next field.
inline QByteArrayView fieldBytes(const char* record, int offset, int capacity)
{
    const int length = std::min<int>(static_cast<unsigned char>(record[offset]), capacity);
    return QByteArrayView(record + offset + 1, length);
}

// Whether the stored text of a field is empty once trimmed: the same answer as
// trimmedBytes(fieldBytes(...)).isEmpty(), mostly settled by the first byte.
inline bool isBlankField(const char* record, int offset, int capacity)
{
    const QByteArrayView text = fieldBytes(record, offset, capacity);
    return std::all_of(text.begin(), text.end(), isTrimmableByte);
}

// A text in the code page, or nullopt when it holds a character the code page
// lacks: no stored text can hold it.
inline std::optional<QByteArray> exactCodePage(const QString& text)
{
    QByteArray bytes = toCodePage(text);
    if (fromCodePage(bytes) != text)
        return std::nullopt;
    return bytes;
}

} // namespace storage
