#pragma once
#include "people/PersonEditor.h"

// The director card editor: the person editor on the director archive.
class TfrmRegisti : public people::PersonEditor {
    Q_OBJECT
public:
    explicit TfrmRegisti(QWidget* parent = nullptr);
};
