#pragma once
// The editor window of either person twin, as the person tests open it.
#include "people/Anagrafica.h"
#include "people/Registi.h"
#include "support/PersonTwin.h"

#include <memory>

namespace testing {

inline std::unique_ptr<people::PersonEditor> makeEditor(Twin twin)
{
    if (twin == Twin::Actors)
        return std::make_unique<TfrmAnagrafica>();
    return std::make_unique<TfrmRegisti>();
}

} // namespace testing
