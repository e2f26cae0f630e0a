#pragma once
// The covers of the shown cards, in the table's order and filter: each item
// the card's title with its thumbnail. A thumbnail is asked for only when a
// view draws its item, so that only what is visible is made; the last ones
// drawn are kept here so that a repaint asks for none again.
#include "output/core/CollectionTableModel.h"

#include <QAbstractListModel>
#include <QCache>
#include <QImage>

#include <functional>

namespace output {

class CoverModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int positionRole = CollectionTableModel::positionRole;
    // The thumbnail of a card's photo; a null image when it has none or it
    // cannot be read.
    using Thumbnails = std::function<QImage(quint32 position)>;

    CoverModel(const CollectionTableModel& table, int titleField, Thumbnails thumbnails, QImage placeholder,
               QObject* parent = nullptr);

    // How many thumbnails were asked for (made or read from their cache).
    qint64 thumbnailsAsked() const { return asked_; }
    // Forgets the thumbnails held, so that a changed photo is asked for again.
    void dropThumbnails();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const CollectionTableModel& table_;
    int titleField_;
    Thumbnails thumbnails_;
    QImage placeholder_;
    mutable QCache<quint32, QImage> held_;
    mutable qint64 asked_ = 0;
};

} // namespace output
