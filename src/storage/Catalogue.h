#pragma once
// What a program folder holds, one row per kind of file: the catalogue's own
// (the collections with their photos and loans, the two archives of people with
// their photos and filmographies, the attached files, the password file), the
// guide, and the program's own hidden files. Every place that asks what a name
// in the folder is reads this table: what a backup takes and a restore accepts,
// what makes a folder a catalogue, what goes with a collection when it is
// deleted, what no export may write over, what a start-up sweeps away. A new
// kind of file is named here, once.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace storage {

enum class ArchiveKind { Dvd, Actors, Directors };

// The names that are the file format: a catalogue written by any installation
// is found again only under exactly these names.
inline const QString passwordFileName = QStringLiteral("unins000.dll");
inline const QString collectionExtension = QStringLiteral(".dvd");
inline const QString loansExtension = QStringLiteral(".prestiti");
inline const QString attachmentFolderName = QStringLiteral("Documenti_Allegati");
// The columns a collection's table shows, beside the collection; the people's
// archives keep theirs under these names.
inline const QString viewColumnsExtension = QStringLiteral(".colonne");
inline const QString actorColumnsFileName = QStringLiteral("Colonne_Attori.ini");
inline const QString directorColumnsFileName = QStringLiteral("Colonne_Registi.ini");
inline const QString guideFileName = QStringLiteral("Guida.pdf");

// The program's own hidden files. Every temporary file the program makes in
// its folders carries temporaryMarker at the start of its name, and only those
// files do: a copy that a crash left behind is recognised by it and removed at
// the next start, and no user file is ever taken for one. Hidden, and short, so
// that a temporary name always fits.
inline const QString temporaryMarker = QStringLiteral(".lumivo~");
inline const QString folderLockName = QStringLiteral(".lumivo.lock");
inline const QString stagingFolderName = QStringLiteral(".lumivo~ripristino");
inline const QString restoreJournalName = QStringLiteral(".lumivo~ripristino.piano");
inline const QString importJournalName = QStringLiteral(".lumivo~importazione.piano");
// The thumbnails of the covers view in a portable folder, so that nothing is
// written on the host; an installed program keeps them in the user's cache.
inline const QString thumbnailFolderName = QStringLiteral(".lumivo-copertine");
// Beside the guide the program laid down, the fingerprint of that guide.
inline const QString seededGuideRecordName = QStringLiteral(".lumivo-guida");

enum class CatalogueRole {
    Collection, // "<name>.dvd"
    Loans, // "<name>.prestiti", beside its collection
    ViewColumns, // "<name>.colonne" beside its collection, "Colonne_Attori.ini", "Colonne_Registi.ini"
    PersonArchive, // "Archivio_Attori.pro", "Archivio_Registi.pro"
    Filmography, // "Filmografia_Attore_<card>.pro", "Filmografia_Regista_<card>.pro"
    Photos, // everything in "Collezione_DVD" and "Anagrafica"
    Attachments, // everything in "Documenti_Allegati"
    Password, // "unins000.dll"
    Guide, // "Guida.pdf"
    GuideRecord, // ".lumivo-guida"
    Lock, // ".lumivo.lock"
    RestoreJournal, // ".lumivo~ripristino.piano"
    RestoreStaging, // everything in ".lumivo~ripristino"
    ImportJournal, // ".lumivo~importazione.piano"
    Thumbnails, // everything in ".lumivo-copertine"
    Temporary, // ".lumivo~XXXXXX.tmp", in the folder and in the catalogue's folders
};

struct CatalogueRow {
    enum class Shape {
        Exact, // the name itself
        Ending, // any name that ends so and is more than the ending
        Numbered, // the name, then a card number, then ".pro"
        Folder, // a folder of the program folder and everything below it
        Marked, // a name made from temporaryNameTemplate()
    };
    CatalogueRole role;
    Shape shape;
    QString name; // the name, the ending, the prefix or the folder; empty for Marked
    std::optional<ArchiveKind> archive; // the archive it belongs to, where one does
    bool copied = false; // a backup takes it, a restore accepts it
    bool own = false; // the program's: no export, save or backup may write over it
    bool marksCatalogue = false; // a folder that holds one keeps a catalogue
    bool goesWithCollection = false; // named after its collection and deleted with it

    // True when `name` (relative to the program folder, '/' between folders)
    // falls under this row; a Folder row takes what lies below the folder, not
    // the folder itself.
    bool matches(const QString& name, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
};

// The whole table, in a fixed order.
const QList<CatalogueRow>& catalogueRows();

// The row that `name` (relative to the program folder) falls under, or none.
const CatalogueRow* catalogueRowOf(const QString& name);

// True for a name, relative to the program folder, that belongs to a catalogue:
// a plain relative path without "." or ".." parts, no backslash, no marked
// temporary name, under a row that a backup takes.
bool isCatalogueName(const QString& name);

// The folders of the program folder that belong to the catalogue whole: the
// photo folders and the attachments folder.
const QStringList& catalogueFolders();

// The folders that are the catalogue's or the program's whole: everything in
// them is one of theirs.
const QStringList& ownFolders();

// True for a name directly in the program folder that is the catalogue's or the
// program's, file or folder.
bool isOwnTopName(const QString& name);

// The folders, relative to the program folder ("" for itself), in which a crash
// may leave a marked temporary file.
QStringList temporaryPlaces();

// True when `folder` holds a file whose row marks a catalogue: the password
// file, a collection, an archive of people.
bool holdsCatalogue(const QString& folder);

// The files named after the collection at `collectionPath` (a path ending in
// ".dvd") that go with it: its loans.
QString companionPath(const QString& collectionPath, CatalogueRole role);
QStringList companionPaths(const QString& collectionPath);

// A name for QTemporaryFile: the marker, six random characters, ".tmp" (18 bytes).
QString temporaryNameTemplate();
// True for a name made from temporaryNameTemplate() (the name only, no folder).
bool isMarkedTemporary(const QString& fileName);

} // namespace storage
