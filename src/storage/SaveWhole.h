#pragma once
// Commits a QSaveFile only when every byte reached the disc. Qt 6.4's commit()
// replaces the target even when its own final flush failed (a full disc, a
// file-size limit), leaving a short file in place of the good one; flushing
// first and checking it keeps the old file instead.
#include <QSaveFile>

namespace storage {

inline bool commitWhole(QSaveFile& file)
{
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace storage
