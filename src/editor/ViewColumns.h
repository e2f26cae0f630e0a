#pragma once
// The columns a card's table can show, taken from the card's own grid: the
// card's number, then every box in the grid's reading order under its caption,
// then the notes.
#include "editor/CardDescriptor.h"
#include "output/core/CollectionTableModel.h"

#include <QList>

namespace editor {

QList<output::ViewColumn> viewColumnsOf(const CardDescriptor& card);

} // namespace editor
