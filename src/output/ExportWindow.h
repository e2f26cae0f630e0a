#pragma once
// The one export window: every card of the archive in a grid, and the button
// that writes the grid into the archive's spreadsheet file.
#include "output/Export.h"
#include "storage/WholeFile.h"
#include "ui/DialogForm.h"

class QLabel;
class QTableView;

namespace ui {
class PictureButton;
class StatusLine;
} // namespace ui

namespace output {

class ExportModel;

class ExportWindow : public ui::DialogForm {
    Q_OBJECT
public:
    ExportWindow(const ExportDescriptor& descriptor, const storage::Archive& archive, QWidget* parent = nullptr);

    ExportModel* model() const { return model_; }

    // The window's texts, quoted once.
    static const QString askExport;
    static const QString askOpen;
    static const QString exportFailed;
    static const QString exportOverOwnFile; // %1: the export's file
    static const QString initialStatus;
    static const QString editsStayHere;
    static const QString saveAsTitle;
    static const QString saveAsFilter;

public slots:
    void cmdEsportaClick();
    void cmdSalvaComeClick();
    void cmdGuidaClick();
    void cmdEsciClick();

protected:
    void FormShow() override;

private:
    // The kinds of file the grid is written to.
    enum class FileType { Html, Workbook, Csv };
    // Writes the file whole through a save file: a failure leaves the previous
    // file as it was. False on any failure. A link at the fixed export name is
    // replaced; one at a name the user chose is the user's, and followed.
    bool writeExport(const QString& path, FileType type, storage::WholeFile::Links links);
    // Writes the grid to `path` and asks whether to open it; a failure is told.
    void writeAndOffer(const QString& path, FileType type, storage::WholeFile::Links links);
    void commitOpenEdit();
    void cellEdited();

    const ExportDescriptor& descriptor_;
    storage::Archive archive_;
    ExportModel* model_ = nullptr;
    QTableView* grdRecords_ = nullptr;
    QLabel* panInfo_ = nullptr;
    ui::StatusLine* status_ = nullptr;
    bool editNoted_ = false;
};

} // namespace output
