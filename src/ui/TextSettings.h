#pragma once
#include <QString>

class QDate;

namespace ui {
// Process-wide text settings: short date "dd/mm/yyyy" and the decimal separator ",".
// Applying them again is harmless; several windows do so when they are created.
void applyTextSettings();
QString shortDateFormat(); // in QDate::toString form: "dd/MM/yyyy"
QChar decimalSeparator(); // ','
QString formatShortDate(const QDate& date);
} // namespace ui
