#include "editor/Trova.h"

#include "editor/CardEditor.h"

namespace editor {

void openSearch(CardEditor& editor) { Q_UNUSED(editor) }

} // namespace editor
