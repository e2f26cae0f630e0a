#pragma once
#include "ui/Form.h"

// Placeholder: an empty maximised working window that hands back to the hub.
class TfrmAnagrafica : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmAnagrafica(QWidget* parent = nullptr);
};
