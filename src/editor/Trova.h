#pragma once
// The one search window (TfrmTrovaDVD, TfrmTrovaAnagrafica, TfrmTrovaRegisti).
namespace editor {

class CardEditor;

// Opens the search window of the editor's archive, with the editor's caller
// word; a card chosen there is loaded into the editor.
void openSearch(CardEditor& editor);

} // namespace editor
