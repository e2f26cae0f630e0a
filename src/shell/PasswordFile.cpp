#include "shell/PasswordFile.h"

#include "shell/Crypt.h"
#include "storage/ProgramFolder.h"
#include "storage/TextCodec.h"
#include "storage/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

namespace passwordfile {
namespace {
const QString section = QStringLiteral("Accesso");
const QString key = QStringLiteral("Valore");

// One line of the file, without its line end.
struct Line {
    QByteArray text;
    QString sectionName() const // empty when not a section line
    {
        const QByteArray t = text.trimmed();
        // Brackets with nothing but spaces between them give an empty name, so such a line does
        // not count as a section line.
        if (t.size() >= 2 && t.startsWith('[') && t.endsWith(']'))
            return QString::fromLatin1(t.mid(1, t.size() - 2)).trimmed();
        return {};
    }
    bool isKey(const QString& name) const
    {
        const qsizetype eq = text.indexOf('=');
        // An index of -1 (no equals sign) or 0 (nothing before it) is not a key. "valore = 1F" is
        // one, as case and outer spaces do not count.
        return eq > 0 && QString::fromLatin1(text.left(eq)).trimmed().compare(name, Qt::CaseInsensitive) == 0;
    }
    // Meant for a line that passed isKey: without an equals sign the index is -1 + 1 = 0 and the
    // whole line comes back.
    QString value() const { return QString::fromLatin1(text.mid(text.indexOf('=') + 1)).trimmed(); }
};

QList<Line> linesOf(QByteArray ini)
{
    // Byte-order marks left by a text editor (one editor after another may
    // leave several): all of them go, so that reading and rewriting the file
    // see the same first line.
    while (ini.startsWith("\xEF\xBB\xBF"))
        ini.remove(0, 3);
    QList<Line> lines;
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece, which leaves the lines "a" and
    // "b". An empty text ends as no lines at all.
    for (QByteArray& l : ini.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        lines.append({l});
    }
    if (!lines.isEmpty() && lines.last().text.isEmpty())
        lines.removeLast(); // the end of the last line, not a line of its own
    return lines;
}

bool isOurSection(const Line& line) { return line.sectionName().compare(section, Qt::CaseInsensitive) == 0; }
} // namespace

QString path() { return storage::programPath(storage::passwordFileName); }

// The first matching key wins. A missing section or key gives an empty value, the same as a key
// with nothing after it.
QString valueIn(const QByteArray& ini)
{
    bool inSection = false;
    for (const Line& line : linesOf(ini)) {
        if (!line.sectionName().isEmpty())
            inSection = isOurSection(line);
        else if (inSection && line.isKey(key))
            return line.value();
    }
    return {};
}

QByteArray withValue(const QByteArray& ini, const QString& hex)
{
    const QByteArray keyLine = key.toLatin1() + '=' + hex.toLatin1();
    QList<Line> lines = linesOf(ini);

    qsizetype sectionAt = 0;
    while (sectionAt < lines.size() && !isOurSection(lines[sectionAt]))
        ++sectionAt;
    if (sectionAt == lines.size()) {
        lines.append({'[' + section.toLatin1() + ']'});
        lines.append({keyLine});
    } else {
        // end stops at the next section line, so a key of the same name in another section is not
        // touched.
        qsizetype end = sectionAt + 1;
        while (end < lines.size() && lines[end].sectionName().isEmpty())
            ++end;
        qsizetype keyAt = sectionAt + 1;
        while (keyAt < end && !lines[keyAt].isKey(key))
            ++keyAt;
        if (keyAt < end) {
            lines[keyAt].text = keyLine;
        } else {
            while (end > sectionAt + 1 && lines[end - 1].text.trimmed().isEmpty())
                --end; // the blank line that parts two sections stays after the key
            // With "[Accesso]", a blank line and "[Altro]", end goes from 2 back to 1: the key
            // lands right under its section and the blank line still parts the two.
            lines.insert(end, {keyLine});
        }
    }

    QByteArray out;
    // Every line gets a CR LF end, including the last and those read with a bare LF.
    for (const Line& line : lines)
        out += line.text + "\r\n";
    return out;
}

std::optional<QString> read()
{
    QFile file(path());
    // A missing file is not an error: the result holds an empty string, which differs from the
    // null returned when reading fails.
    if (!QFileInfo::exists(file.fileName()))
        return QString();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own, so a partial read shows up only in error().
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return valueIn(bytes);
}

bool write(const QString& hex)
{
    // Stays empty when there is no file yet; withValue then builds the section and the key from
    // nothing.
    QByteArray old;
    if (QFileInfo::exists(path())) {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return false; // writing blind would lose the rest of the file
        old = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
    }
    storage::WholeFile file(path());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = withValue(old, hex);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString normalised(const QString& entry) { return storage::trimmed(storage::upperAscii(entry)); }

std::optional<QString> storedPassword()
{
    const std::optional<QString> hex = read();
    if (!hex)
        return std::nullopt;
    try {
        // Empty hex decodes to empty text, so a missing file or key gives an empty password here,
        // not null. Callers must deal with that case themselves.
        return storage::trimmed(scrambler::Decode(*hex));
    } catch (const scrambler::CryptError&) {
        return std::nullopt;
    }
}

// Encode keeps the low byte of each character. The euro sign, 0x20AC, would enter as 0xAC and come
// back as a different character, while 0xE8 survives.
bool fitsScrambler(const QString& text)
{
    for (const QChar ch : text)
        if (ch.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace passwordfile
