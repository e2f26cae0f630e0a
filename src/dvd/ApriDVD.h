#pragma once
#include "ui/Form.h"

// Placeholder: an empty maximised working window that hands back to the hub.
class TfrmDVD;

class TfrmApriDVD : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmApriDVD(QWidget* parent = nullptr);
    // The card editor that an opened collection is handed to.
    void setEditor(TfrmDVD* editor) { editor_ = editor; }

private:
    TfrmDVD* editor_ = nullptr;
};
