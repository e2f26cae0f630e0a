#include "output/core/ExportModel.h"

#include "storage/RecordFile.h"
#include "storage/TextCodec.h"

#include <algorithm>

namespace output {
namespace {

const QString numberHeader = QStringLiteral("N.");
const QString numberColumnName = QStringLiteral("colNum");

bool isTrimmable(char c) { return static_cast<unsigned char>(c) <= 32; }

} // namespace

ExportModel::ExportModel(QList<ExportColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns))
{
}

void ExportModel::fill(const QString& path, const storage::RecordLayout& layout,
                       const std::function<void(qint64, qint64)>& progress)
{
    beginResetModel();
    rows_.clear();
    ends_.clear();
    edits_.clear();

    // Where each exported field lives in the record; -1 for a field the layout lacks.
    struct Slot {
        int offset = -1;
        int capacity = 0;
    };
    std::vector<Slot> fieldSlots;
    for (const ExportColumn& column : columns_) {
        const int index = layout.indexOf(column.field);
        fieldSlots.push_back(index < 0 ? Slot{} : Slot{layout.offset(index), layout.capacity(index)});
    }

    const int size = layout.recordSize();
    storage::RecordFile file(path, size);
    if (file.open()) {
        const qint64 total = file.count();
        rows_.reserve(size_t(total));
        ends_.reserve(size_t(total) * fieldSlots.size());
        const qint64 runCards = std::max<qint64>(1, (4 << 20) / size);
        QByteArray run;
        QString row;
        for (qint64 first = 1; first <= total;) {
            const qint64 got = file.readRun(first, std::min(runCards, total - first + 1), run);
            if (got <= 0)
                break; // what was read so far stays
            for (qint64 k = 0; k < got; ++k) {
                const char* record = run.constData() + k * size;
                row.clear();
                for (const Slot& slot : fieldSlots) {
                    if (slot.offset >= 0) {
                        // The length byte is never trusted past the field.
                        int length = std::min<int>(static_cast<unsigned char>(record[slot.offset]), slot.capacity);
                        const char* text = record + slot.offset + 1;
                        while (length > 0 && isTrimmable(text[0])) {
                            ++text;
                            --length;
                        }
                        while (length > 0 && isTrimmable(text[length - 1]))
                            --length;
                        if (length > 0)
                            row.append(storage::fromCodePage(text, length));
                    }
                    ends_.push_back(quint16(row.size()));
                }
                rows_.push_back(row);
                rows_.back().squeeze();
            }
            first += got;
            if (progress)
                progress(first - 1, total);
        }
    }
    file.close();
    endResetModel();
}

QStringView ExportModel::cell(qint64 row, int column) const
{
    if (!edits_.isEmpty()) {
        const auto edited = edits_.constFind(key(row, column));
        if (edited != edits_.constEnd())
            return *edited;
    }
    const size_t base = size_t(row) * columns_.size();
    const int begin = column == 0 ? 0 : ends_[base + column - 1];
    const int end = ends_[base + column];
    return QStringView(rows_[size_t(row)]).mid(begin, end - begin);
}

int ExportModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ExportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size()) + 1;
}

QVariant ExportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    if (index.column() == 0)
        return QString::number(index.row() + 1);
    return cell(index.row(), index.column() - 1).toString();
}

bool ExportModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // What the grid shows is what goes into the file: trimmed, like every field.
    edits_.insert(key(index.row(), index.column() - 1), storage::trimmed(value.toString()));
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant ExportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != columnNameRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return role == columnNameRole ? numberColumnName : numberHeader;
    if (section - 1 < columns_.size())
        return role == columnNameRole ? columns_.at(section - 1).name : columns_.at(section - 1).header;
    return {};
}

Qt::ItemFlags ExportModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() > 0 && !columns_.at(index.column() - 1).readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace output
