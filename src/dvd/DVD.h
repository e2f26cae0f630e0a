#pragma once
#include "ui/Form.h"

// Placeholder: an empty maximised working window that hands back to the hub.
class TfrmDVD : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmDVD(QWidget* parent = nullptr);
};
