/*
 * Builds the description of what an imported table is turned into: the DVD card's layout, a field
 * for each column of the DVD export, and the place on the card of each catalogue role. The columns
 * come from dvdExportDescriptor(), so import and export share one list of fields and headers, to
 * which otherNames() adds further headings. build() fills the fields first and the roles
 * afterwards, because a role takes its label from the field list. dvdImportTarget() runs build()
 * on its first call and hands out that same object from then on.
 */
#include "dvd/DvdImport.h"

#include "dvd/DvdExport.h"
#include "storage/CardLayouts.h"

#include <QHash>

namespace dvd {
namespace {

// The other names a collector's own sheet gives a column, Italian and English,
// beside the export's header, which comes first.
const QHash<QString, QStringList>& otherNames()
{
    // The keys are card field names and must be spelt exactly as in the export columns, since
    // build() looks them up by column.field. A column without an entry here gets an empty list and
    // is then known by its header alone.
    static const QHash<QString, QStringList> names = {
        {QStringLiteral("txtTitolo"),
         {QStringLiteral("Titolo"), QStringLiteral("Film"), QStringLiteral("Title"), QStringLiteral("Movie"),
          QStringLiteral("Name"), QStringLiteral("Nome")}},
        {QStringLiteral("txtRegista"),
         {QStringLiteral("Regia"), QStringLiteral("Director"), QStringLiteral("Directed by"),
          QStringLiteral("Registi")}},
        {QStringLiteral("txtNazione"),
         {QStringLiteral("Paese"), QStringLiteral("Country"), QStringLiteral("Nationality")}},
        {QStringLiteral("txtAnno"),
         {QStringLiteral("Anno"), QStringLiteral("Year"), QStringLiteral("Anno di uscita"),
          QStringLiteral("Release year")}},
        {QStringLiteral("txtProtagonista"),
         {QStringLiteral("Attore protagonista"), QStringLiteral("Attore"), QStringLiteral("Lead actor"),
          QStringLiteral("Star"), QStringLiteral("Actor")}},
        {QStringLiteral("txtCast"),
         {QStringLiteral("Attori"), QStringLiteral("Interpreti"), QStringLiteral("Actors"),
          QStringLiteral("Starring")}},
        {QStringLiteral("txtGenere"), {QStringLiteral("Genre"), QStringLiteral("Generi"), QStringLiteral("Genres")}},
        {QStringLiteral("txtDistribuzione"),
         {QStringLiteral("Distributore"), QStringLiteral("Distributor"), QStringLiteral("Studio"),
          QStringLiteral("Casa di distribuzione")}},
        {QStringLiteral("txtLingua"),
         {QStringLiteral("Lingua"), QStringLiteral("Language"), QStringLiteral("Original language")}},
        {QStringLiteral("txtOriginale"), {QStringLiteral("Original title"), QStringLiteral("Titolo in originale")}},
        {QStringLiteral("txtAltreLingue"),
         {QStringLiteral("Lingue"), QStringLiteral("Audio"), QStringLiteral("Languages"),
          QStringLiteral("Other languages")}},
        {QStringLiteral("txtCollana"),
         {QStringLiteral("Serie"), QStringLiteral("Series"), QStringLiteral("Collection")}},
        {QStringLiteral("txtSottotitoli"), {QStringLiteral("Subtitles")}},
        {QStringLiteral("txtPosizione"),
         {QStringLiteral("Posizione"), QStringLiteral("Scaffale"), QStringLiteral("Location"),
          QStringLiteral("Shelf")}},
        {QStringLiteral("txtEtichetta"),
         {QStringLiteral("Etichetta"), QStringLiteral("Codice"), QStringLiteral("Label"), QStringLiteral("Code")}},
        {QStringLiteral("txtPremi"), {QStringLiteral("Premi"), QStringLiteral("Awards")}},
        {QStringLiteral("txtDurata"),
         {QStringLiteral("Durata (min)"), QStringLiteral("Minuti"), QStringLiteral("Length"),
          QStringLiteral("Running time"), QStringLiteral("Runtime"), QStringLiteral("Duration")}},
        {QStringLiteral("txtPrezzo"), {QStringLiteral("Costo"), QStringLiteral("Price"), QStringLiteral("Cost")}},
        {QStringLiteral("txtGiudizio"),
         {QStringLiteral("Voto"), QStringLiteral("Valutazione"), QStringLiteral("Rating"),
          QStringLiteral("My rating")}},
        {QStringLiteral("txtNote"),
         {QStringLiteral("Note personali"), QStringLiteral("Commento"), QStringLiteral("Notes"),
          QStringLiteral("Comments"), QStringLiteral("Comment")}},
    };
    return names;
}

// Puts the target together in two passes, fields and then roles, and returns it by value for
// dvdImportTarget() to keep.
exchange::ImportTarget build()
{
    exchange::ImportTarget target;
    // Only the address is kept, so the layout must live at least as long as the target.
    target.layout = &storage::dvdCardLayout();
    // One import field per export column, in the export's order; a column added to the export
    // becomes importable without a change here.
    for (const output::ExportColumn& column : dvdExportDescriptor().columns) {
        exchange::ImportField field;
        field.field = column.field;
        field.label = column.header;
        // For txtRegista the list is the export header, then Regia, Director, Directed by and
        // Registi.
        field.names = QStringList {column.header} + otherNames().value(column.field);
        target.fields.append(field);
    }
    target.requiredField = QStringLiteral("txtTitolo");
    target.notesField = QStringLiteral("txtNote");

    // The one place of each of a catalogue's roles on the card.
    using exchange::CardRole;
    // Each role and each field stands here once. The names are plain char16_t literals, turned
    // into QString only in the loop below.
    const std::pair<CardRole, const char16_t*> roles[] = {
        {CardRole::Title, u"txtTitolo"},
        {CardRole::OriginalTitle, u"txtOriginale"},
        {CardRole::Directors, u"txtRegista"},
        {CardRole::Countries, u"txtNazione"},
        {CardRole::Year, u"txtAnno"},
        {CardRole::LeadActor, u"txtProtagonista"},
        {CardRole::Cast, u"txtCast"},
        {CardRole::Genres, u"txtGenere"},
        {CardRole::Studios, u"txtDistribuzione"},
        {CardRole::Languages, u"txtLingua"},
        {CardRole::OtherLanguages, u"txtAltreLingue"},
        {CardRole::Series, u"txtCollana"},
        {CardRole::Subtitles, u"txtSottotitoli"},
        {CardRole::Location, u"txtPosizione"},
        {CardRole::Label, u"txtEtichetta"},
        {CardRole::Awards, u"txtPremi"},
        {CardRole::RunningTime, u"txtDurata"},
        {CardRole::Price, u"txtPrezzo"},
        {CardRole::Rating, u"txtGiudizio"},
        {CardRole::Comments, u"txtNote"},
    };
    // The role's enum value is the index into both roleFields and roleLabels. Year, for example,
    // stores txtAnno as its field, then searches the fields for txtAnno and takes the header of
    // that column as its label. A field that no export column has would leave the label at its
    // default. std::as_const keeps the inner loop from detaching the list.
    for (const auto& [role, field] : roles) {
        target.roleFields[size_t(role)] = QString::fromUtf16(field);
        for (const exchange::ImportField& f : std::as_const(target.fields))
            if (f.field == target.roleFields[size_t(role)])
                target.roleLabels[size_t(role)] = f.label;
    }
    return target;
}

} // namespace

const exchange::ImportTarget& dvdImportTarget()
{
    // The local static is built on the first call, after the descriptors it reads can be asked
    // for, and its initialisation is thread-safe in C++. Callers get a reference that stays good
    // for the rest of the run.
    static const exchange::ImportTarget target = build();
    return target;
}

} // namespace dvd
