/*
 * Walks the card's rows box by box; the number column carries an empty control name, and notes get
 * a column only if the card has a notes control.
 */
#include "editor/ViewColumns.h"

namespace editor {

QList<output::ViewColumn> viewColumnsOf(const CardDescriptor& card)
{
    QList<output::ViewColumn> columns {{QString(), QStringLiteral("N.")}};
    for (const FieldRow& row : card.rows)
        for (const FieldBox& box : row.boxes) {
            QString caption = box.caption.trimmed();
            // One final colon is dropped, so "Anno:" becomes "Anno".
            if (caption.endsWith(QLatin1Char(':')))
                caption.chop(1);
            columns.append({box.control, caption});
        }
    if (!card.notesControl.isEmpty())
        columns.append({card.notesControl, QStringLiteral("Note")});
    return columns;
}

} // namespace editor
