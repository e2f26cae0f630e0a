#pragma once
// The credits window TfrmSplash: the product picture, the maker's credit line
// in the caption and a link to the maker's web site.
#include "ui/DialogForm.h"

class QPushButton;

class TfrmSplash : public ui::DialogForm {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

public slots:
    void btnChiudiClick();

protected:
    // Centred on the window that opened it.
    void FormShow() override;

private:
    QPushButton* btnChiudi = nullptr;
};
