#include "exchange/AntMovieCatalogReader.h"
#include "exchange/CatalogueSource.h"
#include "exchange/GcstarReader.h"
#include "exchange/TellicoReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace exchange {
namespace {

enum class Format { None, TellicoZip, Tellico, Gcstar, AntMovieCatalog };

// The name of the first element of an XML document's start: declarations,
// comments and a document type are passed over. Empty when the start holds
// none (the bytes are no XML, or not in an encoding that keeps ASCII as is).
QByteArray rootName(QByteArray start)
{
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    qsizetype at = 0;
    for (;;) {
        at = start.indexOf('<', at);
        if (at < 0 || at + 1 >= start.size())
            return {};
        const char c = start.at(at + 1);
        if (c == '?' || c == '!') {
            // A comment may hold '>' only at its end; a document type's
            // internal subset is closed by "]>".
            const QByteArrayView rest = QByteArrayView(start).sliced(at);
            qsizetype end;
            if (rest.startsWith("<!--"))
                end = start.indexOf("-->", at + 4);
            else if (rest.startsWith("<!DOCTYPE") && start.indexOf('[', at) >= 0
                     && start.indexOf('[', at) < start.indexOf('>', at))
                end = start.indexOf("]>", at);
            else
                end = start.indexOf('>', at);
            if (end < 0)
                return {};
            at = end + 1;
            continue;
        }
        qsizetype end = at + 1;
        while (end < start.size() && !QByteArrayView(" \t\r\n/>").contains(start.at(end)))
            ++end;
        return start.mid(at + 1, end - at - 1);
    }
}

Format formatOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Format::None;
    const QByteArray start = file.read(8192);
    file.close();
    if (start.startsWith("PK\x03\x04"))
        return holdsTellico(path) ? Format::TellicoZip : Format::None;
    const QByteArray root = rootName(start);
    // An element's name may carry its namespace's prefix.
    const QByteArray local = root.mid(root.indexOf(':') + 1);
    if (local == "tellico")
        return Format::Tellico;
    if (local == "AntMovieCatalog")
        return Format::AntMovieCatalog;
    if (local == "collection" && start.contains("GCfilms"))
        return Format::Gcstar;
    // GCstar writes a collection of another kind under the same root.
    if (local == "collection" && QFileInfo(path).suffix().compare(u"gcs", Qt::CaseInsensitive) == 0)
        return Format::Gcstar;
    return Format::None;
}

} // namespace

bool isCatalogue(const QString& path) { return formatOf(path) != Format::None; }

OpenedCatalogue openCatalogue(const QString& path)
{
    switch (formatOf(path)) {
    case Format::TellicoZip:
    case Format::Tellico:
        return openTellico(path);
    case Format::Gcstar:
        return openGcstar(path);
    case Format::AntMovieCatalog:
        return openAntMovieCatalog(path);
    case Format::None:
        break;
    }
    OpenedCatalogue opened;
    QFile file(path);
    opened.fault.kind = file.open(QIODevice::ReadOnly) ? SourceFault::Kind::NotATable : SourceFault::Kind::CannotOpen;
    opened.fault.detail = file.error() == QFile::NoError ? QString() : file.errorString();
    return opened;
}

QString resolveCataloguePicture(const QString& cataloguePath, const QString& name)
{
    QString written = name.trimmed();
    if (written.startsWith(u"file:", Qt::CaseInsensitive))
        written = QUrl(written).toLocalFile();
    written.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (written.isEmpty())
        return {};
    const QString folder = QFileInfo(cataloguePath).absolutePath();
    // A drive letter makes a name absolute on either system: on this one it
    // cannot lie inside the catalogue's folder unless the folder has it too.
    const bool absolute = QDir::isAbsolutePath(written)
                          || (written.size() > 2 && written.at(1) == QLatin1Char(':') && written.at(2) == u'/');
    const QString candidate = QDir::cleanPath(absolute ? written : folder + QLatin1Char('/') + written);
    const QString within = QDir::cleanPath(folder) + QLatin1Char('/');
    if (!candidate.startsWith(within) || candidate.size() == within.size())
        return {};
    // A link inside the folder may still lead out of it.
    const QFileInfo info(candidate);
    if (info.exists() || info.isSymLink()) {
        const QString real = info.canonicalFilePath();
        const QString realFolder = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
        if (real.isEmpty() || !real.startsWith(realFolder))
            return {};
        return real;
    }
    return candidate;
}

} // namespace exchange
