#pragma once
// The one search window (TfrmTrovaDVD, TfrmTrovaAnagrafica, TfrmTrovaRegisti).
#include "storage/Archive.h"

#include <QString>

namespace editor {

class CardEditor;
struct SearchDescriptor;

// Opens the search window of the editor's archive, with the editor's caller
// word; a card chosen there is loaded into the editor.
void openSearch(CardEditor& editor);

// Opens a search of `archive` for `caller` with the given caller word: what a
// chosen card does to the caller is what the descriptor says for that word (the
// DVD editor's person pickers put the chosen stage name into one box).
void openSearch(CardEditor& caller, const SearchDescriptor& search, const storage::Archive& archive,
                const QString& callerWord);

} // namespace editor
