#include "output/AllegaCartella.h"

namespace output {

std::optional<storage::AttachmentSlots> editAttachments(QWidget* owner, const QString& callerWord,
                                                        const storage::AttachmentSlots& held)
{
    Q_UNUSED(owner)
    Q_UNUSED(callerWord)
    Q_UNUSED(held)
    return std::nullopt;
}

} // namespace output
