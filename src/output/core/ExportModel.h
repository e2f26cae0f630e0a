#pragma once
// The cards of an archive as the export grid shows them: column 0 the row
// number, then one column per export column, each cell the card's field,
// trimmed. A row keeps its texts in one string, so that a large archive costs
// one allocation per card. Edits made in the grid stay here: they reach the
// exported file and never the archive.
#include "output/core/ExportColumn.h"
#include "storage/RecordLayout.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include <functional>
#include <vector>

namespace output {

class ExportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The header's role that gives a column's name ("colNum", "colTitolo"...).
    static constexpr int columnNameRole = Qt::UserRole;

    explicit ExportModel(QList<ExportColumn> columns, QObject* parent = nullptr);

    // Reads every card of the archive, in file order. A missing file is created
    // empty. A failure part way is dropped: the rows read so far stay.
    // progress(cardsRead, cardsInFile) is called now and then.
    void fill(const QString& path, const storage::RecordLayout& layout,
              const std::function<void(qint64 done, qint64 total)>& progress = {});

    const QList<ExportColumn>& columns() const { return columns_; }
    qint64 cardCount() const { return qint64(rows_.size()); }
    // The text of data column `column` (0 = the first export column) of row `row`.
    QStringView cell(qint64 row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static quint64 key(qint64 row, int column) { return (quint64(row) << 8) | quint64(column); }

    QList<ExportColumn> columns_;
    std::vector<QString> rows_;     // the cells of a row, one after the other
    std::vector<quint16> ends_;     // end of each cell in its row's text, row by row
    QHash<quint64, QString> edits_; // cells changed in the grid
};

} // namespace output
