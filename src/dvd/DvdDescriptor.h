#pragma once
// The DVD card editor as card-editor data: the grid of the DVD card, its Enter
// cycle, required fields, hints, photo naming and artwork.
#include "editor/CardDescriptor.h"

namespace dvd {
const editor::CardDescriptor& dvdCardDescriptor();
}
