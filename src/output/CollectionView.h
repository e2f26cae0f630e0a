#pragma once
// The window that shows a whole archive at a glance: a table of every card,
// sortable by any column and narrowed as the user types, the cards in groups,
// and the covers. One window for the DVD collections and the two archives of
// people, configured by a descriptor written beside each card descriptor.
#include "output/core/CollectionRows.h"
#include "output/core/CollectionTableModel.h"
#include "storage/Archive.h"
#include "ui/HelpTopic.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace output {

// A way of grouping the cards: its name in the list, the field and how the
// field gives the groups.
struct ViewGrouping {
    QString caption; // "Regista"
    QString field; // "txtRegista"
    GroupKind kind = GroupKind::Whole;
};

struct CollectionViewDescriptor {
    QString formName; // "TfrmCollezione"
    QString caption; // the window's title, before the archive's name
    QString heading; // the heading over the views
    QString buttonHint; // the status-line hint of btnCollezione in the editor
    // Every column the table can show, in card order; an empty field is the
    // card's number.
    QList<ViewColumn> columns;
    // The fields shown until the user chooses ("#" for the card's number).
    QStringList defaultColumns;
    QString titleField; // the caption under a cover
    QList<ViewGrouping> groupings;
    QString placeholderArtwork; // the cover of a card without a photo
    bool statistics = false; // the window offers the collection's statistics (btnStatistiche)
    ui::HelpTopic helpTopic = ui::HelpTopic::Collection;
};

// Loads a card into the editor by its position and brings the editor forward.
using LoadCard = std::function<void(qint64 position)>;

// Opens the window of `archive`, or brings it forward when it is open already
// (the same archive: taken again when its file changed). The window lives
// beside the editor `owner` and closes with it. Returns the window.
QWidget* showCollection(QWidget* owner, const CollectionViewDescriptor& descriptor, const storage::Archive& archive,
                        LoadCard load);

} // namespace output
