#pragma once
// The texts of a collection's statistics, the same in the window and on the
// printed sheet.
#include <QString>

namespace output {

struct StatisticsSections {
    QString genres = QStringLiteral("Generi");
    QString decades = QStringLiteral("Decenni");
    QString countries = QStringLiteral("Nazioni");
    QString directors = QStringLiteral("Registi con più film");
    QString actors = QStringLiteral("Protagonisti con più film");
    QString totals = QStringLiteral("Durata e prezzo");
    QString loans = QStringLiteral("Prestiti");
};
const StatisticsSections& statisticsSections();

// "Statistiche della collezione: Western".
QString statisticsTitle(const QString& collectionName);
// "Schede nella collezione: 10.000", or "Nessuna scheda nella collezione." for none.
QString cardsText(qint64 cards);
// Under a chart: the cards that give no value to it ("Senza valore: 12").
QString withoutValueText(qint64 cards);
// In place of a chart that has no value at all.
QString noValuesText();

} // namespace output
