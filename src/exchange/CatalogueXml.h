#pragma once
// A catalogue that is one XML document of its own, its entries the elements
// below its root (GCstar's collections, Ant Movie Catalog's XML): what their
// readers share. The file is streamed through PartXml, never held whole; it
// names its pictures' files and holds none.
#include "exchange/CatalogueSource.h"
#include "exchange/ZipPart.h"

#include <QString>
#include <QStringView>

#include <memory>

namespace exchange {

class CatalogueXml : public CatalogueSource {
public:
    CatalogueKind kind() const { return kind_; }

    bool memberBytes(const QString& member, QByteArray& bytes) override;
    SourceFault fault() const override { return fault_; }
    qint64 position() const override;
    qint64 size() const override { return size_; }

protected:
    explicit CatalogueXml(CatalogueKind kind) : kind_(kind) {}

    // Opens the file at `path` and reads up to the start of its root element,
    // the last token then: CannotOpen with the system's words, Empty for a
    // file of no bytes, the fault of XML that is not well-formed, or
    // NotATable when the root is not `root` (detail: the root's name) or there
    // is none.
    SourceFault openRoot(const QString& path, QStringView root);
    // Ends the entries, at their end or at the fault that ended the reading,
    // which fault() then tells: `entry` cleared, and false.
    bool end(CatalogueEntry& entry);

    std::unique_ptr<PartXml> xml_;

private:
    CatalogueKind kind_;
    qint64 size_ = 0;
    SourceFault fault_;
};

} // namespace exchange
