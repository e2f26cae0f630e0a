/*
 * Turns a table of field capacities into byte offsets, and converts records between texts and
 * fixed-size bytes. The constructor fixes the offsets and the total size; encode() and decode()
 * both walk the fields by those offsets, so the order of the table is the format of the file. A
 * Record only points to its layout, which must outlive it.
 */
#include "storage/RecordLayout.h"

#include "storage/TextCodec.h"

#include <algorithm>
#include <cstring>

namespace storage {

RecordLayout::RecordLayout(std::initializer_list<FieldShape> fields) : fields_(fields)
{
    offsets_.reserve(fields_.size());
    for (const FieldShape& f : fields_) {
        Q_ASSERT(f.capacity >= 0 && f.capacity <= 255); // the length is one byte
        // The running size is the next field's offset: capacities 20 and 5 give offsets 0 and 21
        // and a record size of 27.
        offsets_.push_back(size_);
        size_ += f.capacity + 1;
    }
}

QString RecordLayout::name(int index) const { return QString::fromLatin1(fields_[index].name); }

int RecordLayout::indexOf(const QString& name) const
{
    for (int i = 0; i < fieldCount(); ++i)
        if (name == QLatin1String(fields_[i].name))
            return i;
    return -1;
}

QStringList RecordLayout::names() const
{
    QStringList out;
    out.reserve(fieldCount());
    for (int i = 0; i < fieldCount(); ++i)
        out << name(i);
    return out;
}

Record::Record(const RecordLayout& layout) : layout_(&layout) { texts_.resize(layout.fieldCount()); }

QString Record::value(const QString& field) const
{
    const int i = layout_->indexOf(field);
    return i < 0 ? QString() : texts_[i];
}

void Record::setValue(const QString& field, const QString& text)
{
    const int i = layout_->indexOf(field);
    // An unknown field name is ignored without any sign to the caller.
    if (i >= 0)
        texts_[i] = text;
}

QByteArray Record::encode() const
{
    // Zero-filled, so the bytes after each text are zero.
    QByteArray bytes(layout_->recordSize(), '\0');
    char* d = bytes.data();
    for (int i = 0; i < layout_->fieldCount(); ++i) {
        // The text must come back no longer than the capacity, or the copy below would run into
        // the next field.
        const QByteArray text = toCodePage(trimmed(texts_[i]), layout_->capacity(i));
        d[layout_->offset(i)] = char(static_cast<unsigned char>(text.size()));
        std::memcpy(d + layout_->offset(i) + 1, text.constData(), size_t(text.size()));
    }
    return bytes;
}

Record Record::decode(const RecordLayout& layout, const QByteArray& bytes)
{
    Record record(layout);
    const qsizetype available = bytes.size();
    const char* d = bytes.constData();
    for (int i = 0; i < layout.fieldCount(); ++i) {
        const qsizetype offset = layout.offset(i);
        if (offset >= available)
            break; // a short record: the remaining fields stay empty
        // The length byte is not trusted: never past the field, never past the bytes.
        qsizetype length = static_cast<unsigned char>(d[offset]);
        length = std::min<qsizetype>(length, layout.capacity(i));
        // With capacity 20, offset 21 and 30 bytes available, a length byte of 200 becomes 20
        // above and 8 here.
        length = std::min<qsizetype>(length, available - offset - 1);
        record.texts_[i] = trimmed(fromCodePage(d + offset + 1, length));
    }
    return record;
}

} // namespace storage
