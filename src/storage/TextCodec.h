#pragma once
// The one text codec of every archive, search and export: Windows-1252 in both
// directions, by a table of its own so that it reads and writes the same on
// every system, '?' for a character the code page lacks, trimming of codes 32
// and below, and letter case folded for the ASCII letters only.
#include <QByteArray>
#include <QString>

#include <functional>

namespace storage {

// Removes all leading and trailing characters whose code is 32 or less.
QString trimmed(const QString& text);
bool isBlank(const QString& text); // empty after trimming

// ASCII-only case folding: a-z <-> A-Z; accented letters keep their case.
QString upperAscii(const QString& text);
QString lowerAscii(const QString& text);
int compareAsciiCaseless(const QString& a, const QString& b); // <0, 0, >0
bool containsAsciiCaseless(const QString& haystack, const QString& needle);

// Unicode -> Windows-1252 bytes, '?' for a character the code page lacks,
// cut to at most maxBytes bytes (no cut when maxBytes < 0). Does not trim.
QByteArray toCodePage(const QString& text, int maxBytes = -1);
// The text the code page can hold, so that what a box shows is what is stored:
// a character the code page lacks becomes its base letter when it is an accented
// form of one that the code page has ("ś" -> "s", "ǖ" -> "ü"); any other is left
// out. Never a '?' in the user's back. The text is composed (NFC) first, and
// every control character (below 32, 127, U+2028, U+2029; CR LF counted as one)
// becomes one blank, so a pasted line break never hides half a list row.
QString fitCodePage(const QString& typed);
// The same fitting, with the choice of what becomes of a character that has no
// base letter in the code page (left out, or '?' where a text is taken in
// whole), and a watcher told of each character outside the code page and
// whether it became its base letter.
enum class Missing { Drop, Question };
using FitWatcher = std::function<void(char32_t character, bool folded)>;
QString fitCodePage(const QString& typed, Missing missing, const FitWatcher& watch);
bool inCodePage(char32_t character);
// Windows-1252 bytes -> Unicode. Does not trim.
QString fromCodePage(const QByteArray& bytes);
QString fromCodePage(const char* data, qsizetype size);

} // namespace storage
