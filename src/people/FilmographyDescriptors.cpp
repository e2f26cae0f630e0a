/*
 * Supplies the data that turns one filmography window into its actor and director twins: names,
 * captions, warning, archive kind and the pieces of a listed line. The window keeps a reference to
 * its descriptor and asks it for the file's path.
 */
#include "people/FilmographyDescriptors.h"

#include "storage/CardLayouts.h"

namespace people {

namespace {

// Title and fourth field share out the same room in both twins, so both lines
// keep the running time in the same column.
storage::LinePieces filmLine(int titleWidth, const QString& personCaption, int personWidth)
{
    using storage::LinePiece;
    // The box of the fourth field is named differently in each twin, but both share one record
    // layout, so the line takes the field's name from there.
    const QString person = storage::filmographyLayout().name(storage::filmographyPersonField);
    return {
        LinePiece::field(QStringLiteral("txtTitolo"), titleWidth),
        LinePiece::literal(QStringLiteral("   Anno: ")),
        LinePiece::field(QStringLiteral("txtAnno"), 4),
        LinePiece::literal(QStringLiteral("  Genere: ")),
        LinePiece::field(QStringLiteral("txtGenere"), 24),
        LinePiece::literal(personCaption),
        LinePiece::field(person, personWidth),
        LinePiece::literal(QStringLiteral("  Durata: ")),
        LinePiece::field(QStringLiteral("txtDurata")),
    };
}

} // namespace

// The path depends only on the archive kind and the card's position, not on the person's name.
QString FilmographyDescriptor::path(qint64 position) const
{
    return storage::archiveIdentity(kind).filmographyPath(position);
}

const FilmographyDescriptor& actorFilmography()
{
    // Built on the first call and kept until the program ends, so references to it stay valid.
    static const FilmographyDescriptor d {
        QStringLiteral("TfrmFilmografiaAttori"),
        QStringLiteral(" Gestione filmografia attore"),
        storage::ArchiveKind::Actors,
        QStringLiteral("txtRegista"),
        QStringLiteral("Regista:"),
        QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il regista del film."),
        filmLine(46, QStringLiteral("  Regista: "), 28),
        QStringLiteral("NOME ATTORE"),
    };
    return d;
}

const FilmographyDescriptor& directorFilmography()
{
    // The longer caption is paid for by narrower fields: 45 + 16 + 24 = 85 characters here, 46 +
    // 11 + 28 = 85 for actors. Change a width or caption in one twin and the other must follow.
    static const FilmographyDescriptor d {
        QStringLiteral("TfrmFilmografiaRegisti"),
        QStringLiteral(" Gestione filmografia regista"),
        storage::ArchiveKind::Directors,
        QStringLiteral("txtProtagonista"),
        QStringLiteral("Protagonista:"),
        QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il protagonista del film."),
        filmLine(45, QStringLiteral("  Protagonista: "), 24),
        QStringLiteral("NOME REGISTA"),
    };
    return d;
}

} // namespace people
