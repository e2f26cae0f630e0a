/*
 * Turns the free text of a catalogue's fields into card values. The year, minutes and date readers
 * trim the value and match the whole of it against patterns built once; where none fits, the first
 * two give back the trimmed text, the last an invalid date. The list and cast readers scan
 * character by character instead, and memberOf() parts actor from role in each piece of a cast.
 */
#include "exchange/CatalogueValues.h"

#include <QRegularExpression>

namespace exchange {
namespace {

// The anchors are joined to the text with no group around it, so a bare top-level alternative
// would be anchored at one end only; alternatives have to stay inside a group.
QRegularExpression pattern(const QString& text)
{
    return QRegularExpression(QStringLiteral("^") + text + QStringLiteral("$"),
                              QRegularExpression::CaseInsensitiveOption);
}

// An optional group that took no part in the match reads as 0, so "2 h" has 0 minutes and "1:45"
// has 0 seconds.
int number(const QRegularExpressionMatch& m, int group)
{
    return m.capturedView(group).isEmpty() ? 0 : m.capturedView(group).toInt();
}

// An actor and the role written with it: "Name (Role)", "Name (as Role)",
// "Name ... Role"; the piece as the actor where it is none of these. Read
// without patterns, so that no text, however long, takes long.
CastMember memberOf(const QString& piece)
{
    if (piece.endsWith(u')')) {
        // The parenthesis that the last one closes.
        int depth = 0;
        // Read from the end so that nested parentheses stay in the role: "Anna (Eva (voice))" goes
        // up to depth 2 and returns to 0 at the first parenthesis, giving "Anna" and "Eva
        // (voice)".
        for (qsizetype i = piece.size() - 1; i >= 0; --i) {
            if (piece.at(i) == u')') {
                ++depth;
            } else if (piece.at(i) == u'(' && --depth == 0) {
                const QString actor = piece.left(i).trimmed();
                QString role = piece.mid(i + 1, piece.size() - i - 2).trimmed();
                if (role.startsWith(u"as ", Qt::CaseInsensitive))
                    role = role.mid(3).trimmed();
                // A piece that is all parenthesis names no actor; it goes on to the dots form and,
                // failing that, stays whole.
                if (!actor.isEmpty())
                    return {actor, role};
                break;
            }
        }
    }
    // Stops at 0 as well as at -1, because the character before the dots is read below.
    for (qsizetype at = piece.indexOf(u"..."); at > 0; at = piece.indexOf(u"...", at)) {
        qsizetype end = at;
        while (end < piece.size() && piece.at(end) == u'.')
            ++end;
        if (piece.at(at - 1).isSpace() && end < piece.size() && piece.at(end).isSpace()) {
            const QString actor = piece.left(at).trimmed();
            const QString role = piece.mid(end).trimmed();
            if (!actor.isEmpty() && !role.isEmpty())
                return {actor, role};
        }
        at = end;
    }
    return {piece, {}};
}

} // namespace

QString catalogueYear(const QString& value)
{
    const QString v = value.trimmed();
    static const QRegularExpression yearLast = pattern(QStringLiteral(R"((?:\d{1,2}[/.\-]){1,2}(\d{4}))"));
    static const QRegularExpression yearFirst = pattern(QStringLiteral(R"((\d{4})(?:[/.\-]\d{1,2}){0,2})"));
    for (const QRegularExpression* p : {&yearLast, &yearFirst}) {
        const QRegularExpressionMatch m = p->match(v);
        if (m.hasMatch())
            return m.captured(1);
    }
    return v;
}

QString catalogueMinutes(const QString& value)
{
    const QString v = value.trimmed();
    // The words a length is written with in the languages these programs are
    // used in most; a lone "m" or "'" too.
    static const QString minutes = QStringLiteral(R"((?:min|mins|minutes?|minuti|minuto|minuten|minutos?|m|')\.?)");
    static const QString hours = QStringLiteral(R"((?:h|hr|hrs|hours?|ore|ora|heures?|std|horas?)\.?)");
    static const QRegularExpression bare =
        pattern(QStringLiteral(R"((\d{1,4})\s*(?:)") + minutes + QStringLiteral(")?"));
    static const QRegularExpression spelled =
        pattern(QStringLiteral(R"((\d{1,2})\s*)") + hours + QStringLiteral(R"(\s*(?:(\d{1,2})\s*(?:)") + minutes
                + QStringLiteral(")?)?"));
    static const QRegularExpression clock = pattern(QStringLiteral(R"((\d{1,2}):(\d{2})(?::(\d{2}))?)"));
    if (const QRegularExpressionMatch m = bare.match(v); m.hasMatch())
        return QString::number(number(m, 1));
    // "2h 05" gives 2 * 60 + 5 = 125; "2h 75" fails the bound and comes back as written.
    if (const QRegularExpressionMatch m = spelled.match(v); m.hasMatch() && number(m, 2) < 60)
        return QString::number(number(m, 1) * 60 + number(m, 2));
    // Seconds are checked but dropped: "1:45:59" gives 105.
    if (const QRegularExpressionMatch m = clock.match(v); m.hasMatch() && number(m, 2) < 60 && number(m, 3) < 60)
        return QString::number(number(m, 1) * 60 + number(m, 2));
    return v;
}

QDate catalogueDate(const QString& value)
{
    const QString v = value.trimmed();
    // The back-reference asks for the same separator both times, so "12/05-1994" is no date.
    static const QRegularExpression dayFirst = pattern(QStringLiteral(R"((\d{1,2})([/.\-])(\d{1,2})\2(\d{4}))"));
    static const QRegularExpression yearFirst = pattern(QStringLiteral(R"((\d{4})-(\d{1,2})-(\d{1,2}))"));
    // A text of the right form can still name no day: "31/02/1994" matches, and the QDate made of
    // it is invalid.
    if (const QRegularExpressionMatch m = dayFirst.match(v); m.hasMatch())
        return QDate(number(m, 4), number(m, 3), number(m, 1));
    if (const QRegularExpressionMatch m = yearFirst.match(v); m.hasMatch())
        return QDate(number(m, 1), number(m, 2), number(m, 3));
    return {};
}

QStringList splitValues(const QString& text, QStringView separators)
{
    QStringList values;
    qsizetype start = 0;
    // Runs one step past the last character so that the end of the text closes the last piece.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !separators.contains(text.at(i)))
            continue;
        const QString piece = text.mid(start, i - start).trimmed();
        if (!piece.isEmpty())
            values.append(piece);
        start = i + 1;
    }
    return values;
}

QList<CastMember> castFromText(const QString& text)
{
    // The pieces: cut at line breaks, and at commas outside parentheses.
    QStringList pieces;
    int open = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const QChar c = i < text.size() ? text.at(i) : QChar(u'\n');
        if (c == u'(')
            ++open;
        else if (c == u')' && open > 0)
            --open;
        const bool lineEnds = c == u'\n' || c == u'\r';
        if (!lineEnds && !(c == u',' && open == 0))
            continue;
        pieces.append(text.mid(start, i - start).trimmed());
        start = i + 1;
        // A parenthesis left open holds back commas only to the end of its line; the next line is
        // cut afresh.
        if (lineEnds)
            open = 0;
    }

    QList<CastMember> cast;
    for (const QString& piece : std::as_const(pieces)) {
        if (!piece.isEmpty())
            cast.append(memberOf(piece));
    }
    return cast;
}

} // namespace exchange
