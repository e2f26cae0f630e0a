#pragma once
// The actor and director searches (TfrmTrovaAnagrafica, TfrmTrovaRegisti) as
// search-window data. Each serves its own editor, which gets the whole card,
// and the DVD editor's person picker, which gets the stage name.
#include "editor/SearchDescriptor.h"

namespace people {
const editor::SearchDescriptor& actorSearchDescriptor();
const editor::SearchDescriptor& directorSearchDescriptor();
} // namespace people
