#pragma once
// The window of a whole archive (see CollectionView.h): the filter box and the
// count over three views of the same rows (the table, the groups, the
// covers), the panel of the columns, print and close. The views read the cards
// from the file as they draw them; the window holds their order alone.
#include "output/CollectionView.h"
#include "output/core/CollectionRows.h"
#include "output/core/CollectionTableModel.h"
#include "output/core/CoverModel.h"
#include "output/core/GroupModel.h"
#include "storage/ThumbnailCache.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeView;

namespace ui {
class StatusLine;
}

namespace output {

class TfrmCollezione : public QWidget {
    Q_OBJECT
public:
    TfrmCollezione(const CollectionViewDescriptor& descriptor, const storage::Archive& archive, LoadCard load);
    ~TfrmCollezione() override;

    // Reads the archive: the count, the columns kept for it, the first rows.
    // False when it cannot be read (the user has been told).
    bool load();
    const storage::Archive& archive() const { return archive_; }

    CollectionTableModel* tableModel() const { return table_.get(); }
    GroupModel* groupModel() const { return groups_.get(); }
    CoverModel* coverModel() const { return covers_.get(); }
    storage::ThumbnailCache& thumbnails() { return thumbnails_; }
    // The lines "Stampa" prints for the view shown.
    QStringList printedLines() const;
    // Takes the rows again when the archive changed since they were read (a
    // card saved or added in the editor); true when it had.
    bool refreshIfChanged();

public slots:
    void txtFiltroChange(); // the filter, applied a moment after the last keystroke
    void btnColonneClick();
    void btnStatisticheClick();
    void btnStampaClick();
    void btnChiudiClick();
    void cboRaggruppaChange();
    void imgGuidaClick();
    void headerClick(int section);
    void viewDblClick(const QModelIndex& index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildColumnsPanel();
    void fillColumnsPanel();
    void fitColumns();
    void columnsChosen();
    void showCount();
    void regroupIfShown();
    void tabChanged(int tab);
    void warnUnreadable();
    QStringList tableLines(const QList<int>& widths) const;
    QList<int> printWidths() const;

    CollectionViewDescriptor descriptor_;
    storage::Archive archive_;
    LoadCard load_;

    std::unique_ptr<CollectionRows> rows_;
    std::unique_ptr<CollectionTableModel> table_;
    std::unique_ptr<GroupModel> groups_;
    std::unique_ptr<CoverModel> covers_;
    storage::ThumbnailCache thumbnails_;

    QLineEdit* txtFiltro_ = nullptr;
    QLabel* lblConteggio_ = nullptr;
    QTabWidget* tabViste_ = nullptr;
    QTableView* grdSchede_ = nullptr;
    QComboBox* cboRaggruppa_ = nullptr;
    QTreeView* trvGruppi_ = nullptr;
    QListView* lstCopertine_ = nullptr;
    QWidget* pnlColonne_ = nullptr;
    QListWidget* lstColonne_ = nullptr;
    QLabel* panInfo_ = nullptr;
    ui::StatusLine* statusLine_ = nullptr;
    QTimer filterTimer_;
    bool groupsStale_ = true;
    bool warned_ = false;
};

} // namespace output
