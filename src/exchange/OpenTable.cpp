#include "exchange/CsvReader.h"
#include "exchange/TableSource.h"
#include "exchange/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace exchange {
namespace {

OpenedTable refused(SourceFault::Kind kind, const QString& detail = {})
{
    OpenedTable opened;
    opened.fault.kind = kind;
    opened.fault.detail = detail;
    return opened;
}

// The program's own .xls export is an HTML page that spreadsheets open as a
// sheet; it cannot be read back as it was (blanks and markup changed on the
// way out), so it is told apart from any other .xls, which is no table here.
OpenedTable ownExportOrNot(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(SourceFault::Kind::CannotOpen, file.errorString());
    QByteArray start = file.read(512);
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    const bool own = start.trimmed().startsWith(R"(<html xmlns:o="urn:schemas-microsoft-com:office:office")");
    return refused(own ? SourceFault::Kind::OwnHtmlExport : SourceFault::Kind::NotATable);
}

} // namespace

OpenedTable openTable(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"csv" || suffix == u"txt")
        return openCsv(path);
    if (suffix == u"xlsx")
        return openWorkbook(path);
    if (suffix == u"xls")
        return ownExportOrNot(path);
    // Any other name: a workbook is known by what it holds.
    if (QFile file(path); !file.open(QIODevice::ReadOnly))
        return refused(SourceFault::Kind::CannotOpen, file.errorString());
    if (holdsWorkbook(path))
        return openWorkbook(path);
    return refused(SourceFault::Kind::NotATable);
}

} // namespace exchange
