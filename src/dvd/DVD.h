#pragma once
// The DVD card editor: the card editor built from the DVD descriptor. The
// collection list hands it a collection before showing it; the photos are named
// after that collection's name.
#include "editor/CardEditor.h"

class TfrmDVD : public editor::CardEditor {
    Q_OBJECT
public:
    explicit TfrmDVD(QWidget* parent = nullptr);

    // The collection served from now on: its file's full path (kept in lblFile)
    // and its name exactly as the file carries it (kept in lblNome, the heading).
    void openCollection(const QString& path, const QString& name);

public slots:
    // The person pickers: the director search puts the chosen stage name into
    // txtRegista, the actor search into txtProtagonista; nothing else of the card changes.
    void impRegistaClick();
    void impAttoreClick();
};
