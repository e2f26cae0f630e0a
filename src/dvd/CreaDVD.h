#pragma once
#include "ui/Form.h"

class QLabel;
class QLineEdit;
namespace ui {
class PictureButton;
}

// Creates an empty DVD collection under the name typed by the user, then hands
// back to the hub.
class TfrmCreaDVD : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmCreaDVD(QWidget* parent = nullptr);

public slots:
    // The help icon: the collection topic.
    void imgGuidaClick();
    void btnApplicaClick();
    void btnAnnullaClick();

protected:
    void FormShow() override;

private:
    void FormCreate();

    QLineEdit* txtFile = nullptr;
    QLabel* lblFile = nullptr;
    ui::PictureButton* btnApplica = nullptr;
    ui::PictureButton* btnAnnulla = nullptr;
    ui::PictureButton* imgGuida = nullptr;
};
