#pragma once
// The about window TfrmInfo: the product, and a link that starts an e-mail to
// the maker.
#include "ui/DialogForm.h"

class QPushButton;

class TfrmInfo : public ui::DialogForm {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget* parent = nullptr);

    // "mailto:" + the maker's address + the fixed subject and body.
    static QString mailLink();

public slots:
    void btnChiudiClick();

private:
    QPushButton* btnChiudi = nullptr;
};
