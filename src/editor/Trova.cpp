#include "editor/Trova.h"

#include "editor/CardEditor.h"
#include "editor/SearchWindow.h"

namespace editor {

void openSearch(CardEditor& editor)
{
    if (!editor.descriptor().search)
        return;
    openSearch(editor, *editor.descriptor().search, editor.archive(), editor.descriptor().identity().callerWord);
}

void openSearch(CardEditor& caller, const SearchDescriptor& search, const storage::Archive& archive,
                const QString& callerWord)
{
    // A fresh window for each use, destroyed when it closes.
    SearchWindow window(search, archive, &caller, &caller);
    window.setCallerWord(callerWord);
    window.runModal();
}

} // namespace editor
