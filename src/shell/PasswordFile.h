#pragma once
// The password file: program folder + "unins000.dll", an INI text whose
// section "Accesso" holds the scrambled access password as "Valore".
#include <QByteArray>
#include <QString>
#include <optional>

namespace passwordfile {

QString path();

// The hex text stored as Valore in [Accesso] (section and key in any letter
// case). A missing file, section or key gives the empty text; nullopt means the
// file is there but could not be read.
std::optional<QString> read();

// Sets Valore in [Accesso] to hex. The rest of an existing file is kept line for
// line; a new file holds just "[Accesso]\r\nValore=HEX\r\n". The file is
// replaced whole, so a failed write leaves the old one as it was; false then.
bool write(const QString& hex);

// The INI work on bytes, apart from the file, so that it can be checked alone.
QString valueIn(const QByteArray& ini);
QByteArray withValue(const QByteArray& ini, const QString& hex);

// The one normal form of every password: ASCII letters upper-cased, then trimmed.
QString normalised(const QString& entry);

// The stored password decoded and trimmed; nullopt when the file could not be
// read or its value is not hex text.
std::optional<QString> storedPassword();

// True when no character of text is beyond code 255, which the scrambler
// cannot carry.
bool fitsScrambler(const QString& text);

} // namespace passwordfile
