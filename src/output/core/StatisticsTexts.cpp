/*
 * Builds the Italian sentences of the statistics from plain values; the counts in them go through
 * one formatter, so their digits are grouped alike.
 */
#include "output/core/StatisticsTexts.h"

#include <QLocale>

namespace output {
namespace {

// The locale is fixed, so 10000 gives "10.000" whatever the system's settings.
QString italianNumber(qint64 n) { return QLocale(QLocale::Italian, QLocale::Italy).toString(n); }

} // namespace

const StatisticsSections& statisticsSections()
{
    // Built on the first call and then shared, so callers may keep the reference.
    static const StatisticsSections sections;
    return sections;
}

QString statisticsTitle(const QString& collectionName)
{
    return QStringLiteral("Statistiche della collezione: ") + collectionName;
}

QString cardsText(qint64 cards)
{
    if (cards == 0)
        return QStringLiteral("Nessuna scheda nella collezione.");
    return QStringLiteral("Schede nella collezione: ") + italianNumber(cards);
}

QString withoutValueText(qint64 cards) { return QStringLiteral("Senza valore: ") + italianNumber(cards); }

QString noValuesText() { return QStringLiteral("Nessun valore."); }

} // namespace output
