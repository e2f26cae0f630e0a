#pragma once
// The actor and director archives as card-editor descriptors. The two archives
// are twins: the same record, the same grid, the same hints; only the files, the
// person words and one caption differ.
#include "editor/CardDescriptor.h"
#include "people/FilmographyDescriptors.h"
#include "storage/PhotoStore.h"

#include <QString>

namespace people {

// What a person editor needs beyond the common card descriptor (which already
// carries btnFilmografia as its notes-row button): the filmography texts and the
// files that belong to each card number.
struct PersonDescriptor {
    editor::CardDescriptor card;

    QString filmographyHint; // hint of btnFilmografia
    QString filmographyNotStored; // warning: the card is not in the archive yet
    QString filmographyNoName; // warning: the stage name box is empty
    const FilmographyDescriptor* filmography = nullptr; // the window that keeps the card's films

    storage::PhotoNaming photoNaming() const;
    // Full path of the filmography file of card `position`.
    QString filmographyPath(qint64 position) const;
};

const PersonDescriptor& actorDescriptor();
const PersonDescriptor& directorDescriptor();

} // namespace people
