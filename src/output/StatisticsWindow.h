#pragma once
// The statistics of a DVD collection (see CollectionStatistics.h): the counts
// by genre, decade and country and the directors and leading actors with the
// most films as bar charts, the totals of running time and price, the loans
// out now; printed or previewed as an A4 sheet (StatisticsPages.h).
#include "output/core/CollectionStatistics.h"
#include "storage/Archive.h"
#include "ui/DialogForm.h"

class QLabel;
class QVBoxLayout;

namespace output {

class BarChart;

class TfrmStatistiche : public ui::DialogForm {
    Q_OBJECT
public:
    TfrmStatistiche(const storage::Archive& archive, QWidget* parent = nullptr);

    // Counts the collection; false when its archive cannot be read (the user has been told).
    bool load();
    const CollectionStatistics& statistics() const { return statistics_; }

public slots:
    void btnAnteprimaClick();
    void btnStampaClick();
    void btnChiudiClick();
    void imgGuidaClick();

private:
    void addChart(const QString& name, const QString& heading, const Tally& tally);
    QLabel* addText(const QString& name, const QString& text, bool heading);
    void print(bool preview);

    storage::Archive archive_;
    CollectionStatistics statistics_;
    QWidget* content_ = nullptr;
    QVBoxLayout* sections_ = nullptr;
};

// Opens the statistics of the collection `archive` over `parent`; false when
// it could not be read.
bool showStatistics(QWidget* parent, const storage::Archive& archive);

} // namespace output
