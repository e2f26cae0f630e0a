#pragma once
// The export windows TfrmExpDVD, TfrmExpAnagrafica, TfrmExpRegisti: one window
// and one spreadsheet writer, driven by a column description per archive.
#include "output/core/ExportColumn.h"
#include "storage/Archive.h"
#include "ui/HelpTopic.h"

#include <QList>
#include <QString>

class QWidget;

namespace output {

struct ExportDescriptor {
    QString formName; // "TfrmExpDVD"
    QString caption; // " Esporta archivio DVD in Microsoft Excel"
    QString outputFile; // under the program folder: "Collezione_DVD.xls"
    QString sheetName; // the worksheet's name in the file: "Collezione DVD"
    ui::HelpTopic helpTopic = ui::HelpTopic::ExportDvd;
    QList<ExportColumn> columns; // the data columns, in order
};

// Opens the export window on the whole archive.
void exportArchive(QWidget* owner, const ExportDescriptor& descriptor, const storage::Archive& archive);

} // namespace output
