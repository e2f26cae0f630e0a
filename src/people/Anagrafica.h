#pragma once
#include "people/PersonEditor.h"

// The actor card editor: the person editor on the actor archive.
class TfrmAnagrafica : public people::PersonEditor {
    Q_OBJECT
public:
    explicit TfrmAnagrafica(QWidget* parent = nullptr);
};
