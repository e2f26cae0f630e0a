#pragma once
#include "ui/Form.h"

class QLabel;
class QLineEdit;
class TfrmDVD;
namespace ui {
class PictureButton;
}

// Creates a DVD collection under the name typed by the user: empty, then back
// to the hub; or made from a spreadsheet, then opened in the card editor.
class TfrmCreaDVD : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmCreaDVD(QWidget* parent = nullptr);
    // The card editor that an imported collection is handed to.
    void setEditor(TfrmDVD* editor) { editor_ = editor; }

public slots:
    // The help icon: the collection topic.
    void imgGuidaClick();
    void btnApplicaClick();
    void btnAnnullaClick();
    // A new collection with the films of a spreadsheet: the file is asked
    // for, the name is the box's or else the file's own.
    void btnImportaClick();

protected:
    void FormShow() override;
    // Into the card editor after an import, otherwise back to the hub.
    void FormClose() override;

private:
    void FormCreate();
    // The collection rules for a new name: true when a collection can be
    // created under it, otherwise the refusal is shown. Puts the path into lblFile.
    bool checkNewName(const QString& name);

    QLineEdit* txtFile = nullptr;
    QLabel* lblFile = nullptr;
    QLabel* panInfo = nullptr;
    ui::PictureButton* btnApplica = nullptr;
    ui::PictureButton* btnAnnulla = nullptr;
    ui::PictureButton* btnImporta = nullptr;
    ui::PictureButton* imgGuida = nullptr;
    TfrmDVD* editor_ = nullptr;
    // The collection just imported, which closing hands to the editor.
    QString importedPath_;
    QString importedName_;
};
