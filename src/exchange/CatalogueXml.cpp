/*
 * Opens a catalogue's XML at its root element and keeps the state its readers share: openRoot()
 * makes the stream that position() and end() then use, so it has to come first.
 */
#include "exchange/CatalogueXml.h"

#include "exchange/ReaderStart.h"

#include <algorithm>
#include <limits>

namespace exchange {

bool CatalogueXml::memberBytes(const QString&, QByteArray& bytes)
{
    bytes.clear();
    return false;
}

qint64 CatalogueXml::position() const
{
    // A reading that ended without a fault counts as the full size, so that a progress bar reaches
    // its end.
    if (xml_->atEnd() && !xml_->fault().isFault())
        return size_;
    return std::min(xml_->done(), size_);
}

SourceFault CatalogueXml::openRoot(const QString& path, QStringView root)
{
    QByteArray signature;
    if (SourceFault f = readFileStart(path, size_, signature); f.isFault())
        return f;
    // The file is streamed whatever its size.
    xml_ = std::make_unique<PartXml>(Part::file(path, QString(), std::numeric_limits<qint64>::max()));
    while (xml_->readNext()) {
        const QXmlStreamReader& r = xml_->xml;
        if (!r.isStartElement())
            continue;
        if (r.name() != root)
            return faultOf(SourceFault::Kind::NotATable, r.name().toString());
        return {};
    }
    return xml_->fault().isFault() ? xml_->fault() : faultOf(SourceFault::Kind::NotATable);
}

bool CatalogueXml::end(CatalogueEntry& entry)
{
    // The stream's fault reaches fault() only through this copy.
    fault_ = xml_->fault();
    entry.clear();
    return false;
}

} // namespace exchange
