#include "exchange/ColumnMapping.h"

#include "storage/TextCodec.h"

namespace exchange {

QList<int> ColumnMapping::unmappedColumns() const
{
    QList<int> columns;
    for (int c = 0; c < int(fields.size()); ++c)
        if (fields.at(c) < 0)
            columns.append(c);
    return columns;
}

QString headerKey(const QString& header)
{
    QString text = storage::trimmed(header);
    while (text.endsWith(QLatin1Char(':')))
        text = storage::trimmed(text.chopped(1));
    // The accents go with the decomposition, so that "Nazionalità" and
    // "Nazionalita" name the same field.
    const QString parts = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(parts.size());
    bool blank = false;
    for (const QChar c : parts) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.unicode() <= 32 || c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !key.isEmpty())
            key += QLatin1Char(' ');
        blank = false;
        key += c.toCaseFolded();
    }
    return key;
}

namespace {

// The field a header names, or -1.
int fieldNamed(const QString& key, const ImportTarget& target)
{
    if (key.isEmpty())
        return -1;
    for (int f = 0; f < int(target.fields.size()); ++f)
        for (const QString& name : target.fields.at(f).names)
            if (headerKey(name) == key)
                return f;
    return -1;
}

} // namespace

ColumnMapping proposeMapping(const QStringList& headers, const ImportTarget& target)
{
    ColumnMapping mapping;
    mapping.headers = headers;
    for (const QString& header : headers) {
        const int field = fieldNamed(headerKey(header), target);
        mapping.fields.append(field >= 0 && !mapping.fields.contains(field) ? field : -1);
    }
    return mapping;
}

bool isOwnExport(const QStringList& headers, const ImportTarget& target)
{
    // Every header is an export header, exactly as the export writes it, each
    // once and in the export's order; a column the user took out of the sheet
    // leaves a gap, nothing more. The title must be there.
    int last = -1;
    bool title = false;
    bool any = false;
    for (const QString& header : headers) {
        const QString text = storage::trimmed(header);
        if (text.isEmpty())
            return false;
        int found = -1;
        for (int f = 0; f < int(target.fields.size()); ++f)
            if (!target.fields.at(f).names.isEmpty() && target.fields.at(f).names.first() == text)
                found = f;
        if (found <= last)
            return false;
        last = found;
        any = true;
        title = title || target.fields.at(found).field == target.requiredField;
    }
    return any && title;
}

void assignField(ColumnMapping& mapping, int column, int field)
{
    if (column < 0 || column >= int(mapping.fields.size()))
        return;
    if (field >= 0)
        for (int& f : mapping.fields)
            if (f == field)
                f = -1;
    mapping.fields[column] = field;
}

} // namespace exchange
