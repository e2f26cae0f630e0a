#pragma once
#include "ui/Form.h"

// Placeholder: an empty maximised working window that hands back to the hub.
class TfrmApriDVD : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmApriDVD(QWidget* parent = nullptr);
};
