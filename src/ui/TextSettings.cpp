#include "ui/TextSettings.h"

#include <QDate>
#include <QLocale>

namespace ui {

void applyTextSettings()
{
    // Italian gives "," as the decimal separator; the short date format is
    // fixed separately since the locale's own short form has a two-digit year.
    QLocale locale(QLocale::Italian, QLocale::Italy);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
}

QString shortDateFormat() { return QStringLiteral("dd/MM/yyyy"); }
QChar decimalSeparator() { return QLatin1Char(','); }
QString formatShortDate(const QDate& date) { return date.toString(shortDateFormat()); }

} // namespace ui
