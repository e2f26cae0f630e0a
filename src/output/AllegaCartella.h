#pragma once
// The attachment window TfrmAllegaCartella: three attached files per card,
// copied into the shared folder "Documenti_Allegati".
#include "storage/Archive.h"

#include <QString>
#include <optional>

class QWidget;

namespace output {

// Opens the window on the card's held; the six trimmed texts when the user
// applied them, nullopt when the window was cancelled.
std::optional<storage::AttachmentSlots> editAttachments(QWidget* owner, const QString& callerWord,
                                                        const storage::AttachmentSlots& held);

} // namespace output
