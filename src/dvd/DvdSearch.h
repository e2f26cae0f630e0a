#pragma once
// The DVD search (TfrmTrovaDVD) as search-window data: its boxes, result line,
// caller word and print title.
#include "editor/SearchDescriptor.h"

namespace dvd {
const editor::SearchDescriptor& dvdSearchDescriptor();
}
