#pragma once
// The actor and director filmographies as descriptors of the one filmography
// window. The twins keep the same record and the same five boxes; they differ
// in their names, their files, the fourth field (the director of an
// actor's film, the leading actor of a director's film) and the widths of the
// list line.
#include "storage/ArchiveKinds.h"
#include "storage/ListLines.h"

#include <QString>

namespace people {

struct FilmographyDescriptor {
    QString formName; // "TfrmFilmografiaAttori"
    QString caption; // " Gestione filmografia attore"
    storage::ArchiveKind kind =
        storage::ArchiveKind::Actors; // the person archive whose cards it serves: names the files
    QString personBox; // the fourth box: "txtRegista" or "txtProtagonista"
    QString personLabel; // its caption: "Regista:" or "Protagonista:"
    QString personMissing; // the warning when the fourth box is empty
    storage::LinePieces line; // one list line per entry; also the key that finds the entry again
    QString titleDesign; // design text of lblTitolo: "NOME ATTORE"

    // Full path of the filmography file of card `position`.
    QString path(qint64 position) const;
};

const FilmographyDescriptor& actorFilmography();
const FilmographyDescriptor& directorFilmography();

} // namespace people
