#pragma once
// The DVD card editor: the card editor built from the DVD descriptor. The
// collection list writes the collection's file path into lblFile and its name
// into lblNome before showing it; the photos are named after that name.
#include "editor/CardEditor.h"

class TfrmDVD : public editor::CardEditor {
    Q_OBJECT
public:
    explicit TfrmDVD(QWidget* parent = nullptr);

public slots:
    // The person pickers: the director search puts the chosen stage name into
    // txtRegista, the actor search into txtProtagonista; nothing else of the card changes.
    void impRegistaClick();
    void impAttoreClick();
};
