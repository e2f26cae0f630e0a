#pragma once
// The import's last window, TfrmImportaRapporto: what the import made of the
// file, which the user can print.
#include "ui/DialogForm.h"

#include <QStringList>

namespace output {

class ImportReportWindow : public ui::DialogForm {
    Q_OBJECT
public:
    ImportReportWindow(const QStringList& lines, const QString& fileName, const QString& collectionName,
                       QWidget* parent = nullptr);

    // The window's texts, quoted once.
    static const QString caption;
    static const QString printTitle;

public slots:
    void btnStampaClick();
    void btnChiudiClick();

private:
    QStringList lines_;
};

// The report's lines as the list report prints them: that report never wraps
// a line, so a long one is broken here at blanks, each piece after the first
// set in under its line.
QStringList printedReportLines(const QStringList& lines, int width);

} // namespace output
