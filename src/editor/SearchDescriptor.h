#pragma once
// What makes one search window differ from its twins: plain data written once
// beside each archive's card descriptor.
#include "storage/ListLines.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace editor {

// One search box: its objectName is also the name of the card field it is bound to.
struct SearchBox {
    QString control; // "txtTitolo"
    QString caption; // "Titolo film:"
    QString frame; // the yellow frame behind it while it has the focus: "effCampo01"
};

// What a double-click on a found line does for one caller word.
struct SearchUse {
    enum class Action {
        LoadCard, // the whole card into the calling editor (fields, attachments, position, photo)
        PutFieldInBox // one field of the card, trimmed, into one box of the calling editor
    };
    QString callerWord; // "dvd", "anagrafica", "registi"
    Action action = Action::LoadCard;
    QString sourceField; // PutFieldInBox: the card field taken ("txtNome")
    QString targetBox; // PutFieldInBox: the caller's box that receives it ("txtRegista")
};

struct SearchDescriptor {
    QString formName; // "TfrmTrovaDVD"
    QString caption; // " Trova DVD in archivio"

    // The ten boxes in two columns, row by row: left, right, left, right...
    QList<SearchBox> boxes;
    QStringList enterCycle; // Enter moves to the next box; the last wraps to the first

    storage::LinePieces line; // the result line of a card
    QList<SearchUse> uses; // by caller word
    QString printTitle; // "Riepilogo DVD in archivio"

    QString decorationArtwork; // imgTrova01, each archive its own (resource path)
};

} // namespace editor
