#pragma once
// The import's first window, TfrmImportaColonne: the first rows of the file in
// a grid and, over each column, the card field its values go to.
#include "exchange/ColumnMapping.h"
#include "ui/DialogForm.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QTableWidget;

namespace output {

// The rows of a table shown before anything is chosen: its header and the
// first rows, each with the row number the user finds it at in the file.
struct TablePreview {
    QStringList headers;
    QList<QStringList> rows;
    QList<qint64> rowNumbers;

    static constexpr int maxRows = 20;
};

class ImportColumnsWindow : public ui::DialogForm {
    Q_OBJECT
public:
    ImportColumnsWindow(const exchange::ImportTarget& target, const TablePreview& preview, const QString& fileName,
                        QWidget* parent = nullptr);

    // The mapping as chosen; the check box's choice is in it once Avanti is pressed.
    const exchange::ColumnMapping& mapping() const { return mapping_; }
    // The combo box of a column (from 0).
    QComboBox* fieldBox(int column) const;

    // The window's texts, quoted once.
    static const QString caption;
    static const QString noTitleColumn;
    static const QString notesOption;

public slots:
    void btnAvantiClick();
    void btnAnnullaClick();

private:
    void fieldChosen(int column);
    // Every box shows its column's field again: choosing a field for one
    // column may have taken it from another.
    void showMapping();
    int requiredField() const;

    const exchange::ImportTarget& target_;
    exchange::ColumnMapping mapping_;
    QTableWidget* grdColonne_ = nullptr;
    QList<QComboBox*> boxes_;
    QCheckBox* chkNote_ = nullptr;
};

} // namespace output
