#pragma once
// The cards of an archive as the export grid shows them: column 0 the row
// number, then one column per export column, each cell the card's field,
// trimmed. Opening counts the cards; their records are read when the grid or
// the export asks for them, a run of records at a time (open, read, close),
// and each cell is taken straight from the record's bytes, in the archive's
// code page. A large archive thus opens at once and costs no allocation per
// card or per cell. Edits made in the grid stay here: they reach the exported
// file and never the archive.
#include "output/core/ExportColumn.h"
#include "storage/RecordLayout.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace storage {
class RecordFile;
}

namespace output {

class ExportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The header's role that gives a column's name ("colNum", "colTitolo"...).
    static constexpr int columnNameRole = Qt::UserRole;

    explicit ExportModel(QList<ExportColumn> columns, QObject* parent = nullptr);
    ~ExportModel() override;

    // A pass over every card, as an export makes: while it lives the archive
    // stays open and is read in runs of 512 KB, so that the pass is
    // one action on the archive, with one opening, as a user sees it. Outside
    // a pass every run opens and closes the archive. A failed read in a pass
    // counts as any other (readFailed()).
    class Pass {
    public:
        explicit Pass(const ExportModel& model);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        const ExportModel& model_;
    };

    // Takes the archive: one row per whole card in the file. The archive is only
    // ever opened for reading, so a read-only archive is exported like any
    // other and nothing is created. A missing file gives no rows, as does one
    // that cannot be opened; archiveUnreadable() tells the two apart.
    // progress(cardsRead, cardsInFile) is called as the cards are taken.
    void fill(const QString& path, const storage::RecordLayout& layout,
              const std::function<void(qint64 done, qint64 total)>& progress = {});
    // True when the last fill found an archive that exists but could not be
    // opened: its empty grid is no picture of the archive.
    bool archiveUnreadable() const { return unreadable_; }

    const QList<ExportColumn>& columns() const { return columns_; }
    qint64 cardCount() const { return count_; }
    // The Windows-1252 bytes of data column `column` (0 = the first export
    // column) of row `row`, trimmed. Valid until the next call.
    QByteArrayView cell(qint64 row, int column) const;
    // The cells of a whole row, one per export column: cells[0..columns). Valid
    // until the next call.
    void rowCells(qint64 row, QByteArrayView* cells) const;
    // True once a run of records could not be read since the last fill or the
    // last clearReadFailure(): the rows of that run read as empty. A run that
    // failed is not kept, so the next request for its rows reads them again.
    bool readFailed() const { return readFailed_; }
    // Starts a fresh watch for failed reads, so that a failure while the grid
    // painted earlier does not count against a later pass over the cards.
    void clearReadFailure() { readFailed_ = false; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A cell was changed in the grid (never in the archive).
    void cellEdited();

private:
    static quint64 key(qint64 row, int column) { return (quint64(row) << 8) | quint64(column); }

    // A run of records as read from the file; its buffer is reused for the next run.
    struct Run {
        qint64 first = -1; // first row held (0-based); -1 when empty
        qint64 rows = 0;
        bool whole = false; // every record of the run was read: it may serve later requests
        quint64 lastUse = 0;
        QByteArray bytes;
    };
    struct Place {
        int offset = -1; // of the field's length byte in the record; -1 for a field the layout lacks
        int capacity = 0;
    };
    const Run& runHolding(qint64 row) const;
    qint64 readRun(qint64 first, qint64 wanted, QByteArray& bytes) const;
    QByteArrayView fieldOf(const Run& run, qint64 row, int column) const;
    static QByteArrayView fieldAt(const char* record, const Place& place);

    QList<ExportColumn> columns_;
    QString path_;
    int recordSize_ = 0;
    qint64 runRows_ = 1; // outside a pass
    qint64 passRunRows_ = 1; // in a pass
    qint64 count_ = 0;
    std::vector<Place> places_;
    mutable std::array<Run, 4> runs_;
    mutable quint64 uses_ = 0;
    mutable bool readFailed_ = false;
    mutable std::unique_ptr<storage::RecordFile> passFile_; // open while a pass lives
    bool unreadable_ = false;
    QHash<quint64, QByteArray> edits_; // cells changed in the grid, in Windows-1252
};

} // namespace output
