#pragma once
// A record layout is a table of {field name, capacity} rows in record order.
// Each field is a counted short string: one length byte, then `capacity` bytes.
// Offsets and the record size are computed from the table.
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace storage {

struct FieldShape {
    const char* name;
    int capacity; // characters (bytes); the field occupies capacity + 1 bytes
};

class RecordLayout {
public:
    RecordLayout(std::initializer_list<FieldShape> fields);

    int fieldCount() const { return int(fields_.size()); }
    int recordSize() const { return size_; }
    QString name(int index) const;
    int capacity(int index) const { return fields_[index].capacity; }
    int offset(int index) const { return offsets_[index]; }
    int size(int index) const { return fields_[index].capacity + 1; }
    int indexOf(const QString& name) const; // -1 when absent
    QStringList names() const;

private:
    std::vector<FieldShape> fields_;
    std::vector<int> offsets_;
    int size_ = 0;
};

// A record: one text per field of its layout, read and written by field name.
class Record {
public:
    explicit Record(const RecordLayout& layout);

    const RecordLayout& layout() const { return *layout_; }
    QString value(const QString& field) const; // empty when the field does not exist
    void setValue(const QString& field, const QString& text);
    QString at(int index) const { return texts_[index]; }
    void setAt(int index, const QString& text) { texts_[index] = text; }

    // Every field trimmed, encoded and cut to its capacity; unused bytes are zero.
    QByteArray encode() const;
    // Never reads past `bytes`: a length byte above the capacity is read as the
    // capacity; missing bytes read as an empty or shorter text. Texts come back trimmed.
    static Record decode(const RecordLayout& layout, const QByteArray& bytes);

private:
    const RecordLayout* layout_;
    QStringList texts_;
};

} // namespace storage
