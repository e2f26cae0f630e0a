#pragma once
// The hints of the nineteen tool-bar and photo buttons that the three card
// editors share, quoted once; each descriptor adds the hints of its own buttons.
#include "editor/CardDescriptor.h"

namespace editor {

QList<CommandHint> sharedToolBarHints();

} // namespace editor
