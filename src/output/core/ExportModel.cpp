#include "output/core/ExportModel.h"

#include "storage/CodePageBytes.h"
#include "storage/RecordFile.h"
#include "storage/TextCodec.h"

#include <algorithm>
#include <limits>

namespace output {
namespace {

const QString numberHeader = QStringLiteral("N.");
const QString numberColumnName = QStringLiteral("colNum");

} // namespace

// The trimmed text of the field at `place` in `record`; the length byte is
// never trusted past the field.
inline QByteArrayView ExportModel::fieldAt(const char* record, const Place& place)
{
    if (place.offset < 0)
        return {};
    return storage::trimmedBytes(storage::fieldBytes(record, place.offset, place.capacity));
}

ExportModel::ExportModel(QList<ExportColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns))
{
}

ExportModel::~ExportModel() = default;

ExportModel::Pass::Pass(const ExportModel& model) : model_(model)
{
    model_.passFile_ = std::make_unique<storage::RecordFile>(model_.path_, model_.recordSize_);
    // An archive that does not open now is left to each run, which then
    // fails as it would outside a pass.
    if (model_.passFile_->openForReading() != storage::RecordFile::ReadOpen::Opened)
        model_.passFile_.reset();
}

ExportModel::Pass::~Pass() { model_.passFile_.reset(); }

void ExportModel::fill(const QString& path, const storage::RecordLayout& layout,
                       const std::function<void(qint64, qint64)>& progress)
{
    beginResetModel();
    edits_.clear();
    for (Run& run : runs_) {
        run.first = -1;
        run.whole = false;
    }
    readFailed_ = false;
    passFile_.reset(); // a pass over the old archive reads nothing more from it
    path_ = path;
    recordSize_ = layout.recordSize();
    // Runs of about 256 KB for the grid, which asks for a screenful at a
    // time; 512 KB in a pass, where fewer, larger reads cost less, and a run
    // still fits the processor's nearer cache while its cells are taken.
    runRows_ = std::max<qint64>(1, (256 << 10) / recordSize_);
    passRunRows_ = std::max<qint64>(1, (512 << 10) / recordSize_);
    places_.clear();
    for (const ExportColumn& column : columns_) {
        const int index = layout.indexOf(column.field);
        places_.push_back(index < 0 ? Place {} : Place {layout.offset(index), layout.capacity(index)});
    }

    storage::RecordFile file(path, recordSize_);
    const storage::RecordFile::ReadOpen opened = file.openForReading();
    unreadable_ = opened == storage::RecordFile::ReadOpen::Failed;
    count_ = opened == storage::RecordFile::ReadOpen::Opened ? file.count() : 0;
    file.close();
    if (progress)
        progress(count_, count_);
    endResetModel();
}

const ExportModel::Run& ExportModel::runHolding(qint64 row) const
{
    Run* oldest = &runs_[0];
    for (Run& run : runs_) {
        if (run.whole && run.first >= 0 && row >= run.first && row < run.first + run.rows) {
            run.lastUse = ++uses_;
            return run;
        }
        if (run.lastUse < oldest->lastUse)
            oldest = &run;
    }
    const qint64 runRows = passFile_ ? passRunRows_ : runRows_;
    const qint64 first = row - row % runRows;
    // A pass reads in order and never comes back, so one buffer takes all its
    // runs (it stays in the processor's cache) and the grid's runs are kept
    // for when it paints again.
    Run& run = passFile_ ? runs_[0] : *oldest;
    run.first = first;
    run.lastUse = ++uses_;
    const qint64 wanted = std::min(runRows, count_ - first);
    run.rows = readRun(first, wanted, run.bytes);
    run.whole = run.rows >= wanted;
    if (!run.whole) {
        // Served to this request only, and the first buffer to be reused.
        readFailed_ = true;
        run.rows = std::max<qint64>(0, run.rows);
        run.lastUse = 0;
    }
    return run;
}

qint64 ExportModel::readRun(qint64 first, qint64 wanted, QByteArray& bytes) const
{
    if (passFile_)
        return passFile_->readRun(first + 1, wanted, bytes);
    // One action on the archive: open, read the run, close.
    storage::RecordFile file(path_, recordSize_);
    const qint64 rows =
        file.openForReading() == storage::RecordFile::ReadOpen::Opened ? file.readRun(first + 1, wanted, bytes) : -1;
    file.close();
    return rows;
}

QByteArrayView ExportModel::fieldOf(const Run& run, qint64 row, int column) const
{
    const qint64 k = row - run.first;
    if (k < 0 || k >= run.rows)
        return {};
    return fieldAt(run.bytes.constData() + k * recordSize_, places_[size_t(column)]);
}

QByteArrayView ExportModel::cell(qint64 row, int column) const
{
    if (!edits_.isEmpty()) {
        const auto edited = edits_.constFind(key(row, column));
        if (edited != edits_.constEnd())
            return *edited;
    }
    if (row < 0 || row >= count_)
        return {};
    return fieldOf(runHolding(row), row, column);
}

void ExportModel::rowCells(qint64 row, QByteArrayView* cells) const
{
    const int columns = int(columns_.size());
    if (row < 0 || row >= count_) {
        std::fill(cells, cells + columns, QByteArrayView());
        return;
    }
    const Run& run = runHolding(row);
    const qint64 k = row - run.first;
    if (k < 0 || k >= run.rows) {
        std::fill(cells, cells + columns, QByteArrayView());
    } else {
        const char* record = run.bytes.constData() + k * recordSize_;
        // The fields of the record two on are asked for now, so that they are
        // in the cache when their turn comes instead of being waited for.
        if (k + 2 < run.rows) {
            for (const Place& place : places_)
                __builtin_prefetch(record + 2 * recordSize_ + place.offset);
        }
        for (int column = 0; column < columns; ++column)
            cells[column] = fieldAt(record, places_[size_t(column)]);
    }
    if (!edits_.isEmpty()) {
        for (int column = 0; column < columns; ++column) {
            const auto edited = edits_.constFind(key(row, column));
            if (edited != edits_.constEnd())
                cells[column] = *edited;
        }
    }
}

int ExportModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::min<qint64>(count_, std::numeric_limits<int>::max()));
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
    const QByteArrayView bytes = cell(index.row(), index.column() - 1);
    return storage::fromCodePage(bytes.data(), bytes.size());
}

bool ExportModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Kept as it will be written: trimmed, in the code page ('?' for a character
    // it lacks), so that the grid shows what goes into the file.
    edits_.insert(key(index.row(), index.column() - 1), storage::toCodePage(storage::trimmed(value.toString())));
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    emit cellEdited();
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
