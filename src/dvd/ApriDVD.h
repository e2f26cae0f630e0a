#pragma once
#include "ui/Form.h"

class QLabel;
class QListWidget;
class TfrmDVD;
namespace ui {
class PictureButton;
}

// Lists the DVD collections of the program folder; opens the chosen one in the
// card editor or deletes it.
class TfrmApriDVD : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmApriDVD(QWidget* parent = nullptr);
    // The card editor that an opened collection is handed to.
    void setEditor(TfrmDVD* editor) { editor_ = editor; }

public slots:
    // The help icon: the collection topic.
    void imgGuidaClick();
    void btnApriClick();
    void btnEliminaClick();
    void btnAnnullaClick();

protected:
    void FormShow() override;
    // Hands over by the caller word: "dvd" into the card editor, "avvio" back to the hub.
    void FormClose() override;

private:
    void FormCreate();
    void listCollections();
    bool checkSelection(const QString& noSelectionWarning);

    QListWidget* lstFiles = nullptr;
    QLabel* lblCreati = nullptr;
    QLabel* lblFile = nullptr;
    QLabel* lblMemory = nullptr;
    ui::PictureButton* btnElimina = nullptr;
    ui::PictureButton* btnApri = nullptr;
    ui::PictureButton* btnAnnulla = nullptr;
    ui::PictureButton* imgGuida = nullptr;
    TfrmDVD* editor_ = nullptr;
};
