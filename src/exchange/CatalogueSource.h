#pragma once
// A film catalogue written by another cataloguing program (Tellico, GCstar,
// Ant Movie Catalog), read an entry at a time. Each reader knows its format's
// fields and gives every value the role it plays on a card, so that one fixed
// mapping (ImportTarget::roleFields) places them; a field with no role is
// handed on by its name, for the notes. Readers never hold the whole file.
#include "exchange/SourceFault.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace exchange {

// What a catalogue's value is on a card. A reader fills every role but
// LeadActor and OtherLanguages, which the import makes from the cast and the
// languages (the first actor, the languages after the first).
enum class CardRole {
    Title, // the title the collector sees
    OriginalTitle,
    Directors,
    Countries,
    Year, // a year of four digits where the file's date gives one, else as written
    LeadActor,
    Cast, // not filled: the cast comes as CatalogueEntry::cast
    Genres,
    Studios,
    Languages, // the first is the card's language, the others its other languages
    OtherLanguages,
    Series,
    Subtitles,
    Location, // where the disc stands
    Label, // the disc's own label or code
    Awards,
    RunningTime, // in minutes where the file's value reads as a length, else as written
    Price,
    Rating,
    Comments, // the collector's own notes
};
inline constexpr int cardRoleCount = int(CardRole::Comments) + 1;

struct CastMember {
    QString actor;
    QString role; // may be empty
};

// A field with no role: what the file (or the format's own list of fields)
// calls it, and its value, several values already joined with ", ".
struct NamedValue {
    QString name;
    QString value;
};

// Where an entry's picture lies.
struct CataloguePicture {
    enum class Kind {
        None,
        Member, // a member of the catalogue's zip: name is the member's name ("images/1f3a.jpeg")
        File, // a file the catalogue names: name as the file writes it (relative, absolute, "file://")
        Data, // the bytes are in the file itself: data holds them, decoded (a Tellico XML's base64)
        Later, // the bytes come later in the file under the id in name: they reach the picture sink
    };
    Kind kind = Kind::None;
    QString name;
    QByteArray data;
};

// A loan the catalogue holds: still out, unless the file says it came back
// (such loans are not given at all).
struct CatalogueLoan {
    QString entryKey; // the key of the lent entry (CatalogueEntry::key)
    QString borrower;
    QDate lentOn; // invalid when the file gives no readable date
    QDate dueOn; // invalid when there is none
    QString note;
};

struct CatalogueEntry {
    qint64 number = 0; // the entry's place among the file's entries, from 1
    qint64 line = 0; // the line of the file it starts on, from 1, where known
    QString key; // the entry's id in the file, which its loans name; may be empty
    std::array<QStringList, cardRoleCount> values; // per role, the values in the file's order
    QList<CastMember> cast; // in the file's order, the lead first
    QList<NamedValue> others; // the fields with no role, in the file's order
    CataloguePicture picture;

    QStringList& operator[](CardRole role) { return values[size_t(role)]; }
    const QStringList& operator[](CardRole role) const { return values[size_t(role)]; }
    void clear() { *this = CatalogueEntry(); }
};

enum class CatalogueKind {
    Tellico, // a Tellico .tc zip (tellico.xml and images/)
    TellicoXml, // Tellico's XML on its own, pictures inline
    Gcstar, // a GCstar .gcs of films
    AntMovieCatalog, // an Ant Movie Catalog XML
};

class CatalogueSource {
public:
    virtual ~CatalogueSource() = default;

    // The next entry, cleared and filled; false at the end of the entries and
    // at a fault, which fault() then tells.
    virtual bool next(CatalogueEntry& entry) = 0;
    // The catalogue's loans, whole once next() has returned false without a
    // fault (a Tellico file keeps them after its entries).
    virtual QList<CatalogueLoan> loans() const = 0;
    // The bytes of a picture the catalogue holds inside (Kind::Member); false
    // with `bytes` empty when it has no such member or it cannot be read.
    // Files the catalogue names are read by the import itself
    // (resolveCataloguePicture), as Carica foto reads them.
    virtual bool memberBytes(const QString& member, QByteArray& bytes) = 0;
    // Pictures that come after the entries that name them (Kind::Later) are
    // handed to the sink as the reading passes them: (the id, its bytes).
    void setPictureSink(std::function<void(const QString& id, const QByteArray& bytes)> sink)
    {
        pictureSink_ = std::move(sink);
    }

    virtual SourceFault fault() const = 0;
    // How far the reading has gone, as bytes of the file, and the file's
    // size, for a progress bar.
    virtual qint64 position() const = 0;
    virtual qint64 size() const = 0;

protected:
    std::function<void(const QString&, const QByteArray&)> pictureSink_;
};

struct OpenedCatalogue {
    std::unique_ptr<CatalogueSource> source; // null when the file cannot be read
    CatalogueKind kind = CatalogueKind::Tellico;
    SourceFault fault; // why, when source is null
};

// True when the file at `path` is a catalogue of one of these programs, by
// what it holds: a zip holding tellico.xml, or an XML document whose root is
// Tellico's, GCstar's or Ant Movie Catalog's. Reads only the file's start.
bool isCatalogue(const QString& path);
// Opens `path` as the catalogue it is. A catalogue of something other than
// films (a Tellico collection of books) is refused with NotFilms.
OpenedCatalogue openCatalogue(const QString& path);

// The file a catalogue at `cataloguePath` means by a picture's name: relative
// to the catalogue's folder, with either slash; an absolute path or a
// "file://" address only where it lies inside that folder. Empty when the name
// leads outside the catalogue's folder and its subfolders (by "..", by a link,
// or by an absolute path elsewhere) or names nothing.
QString resolveCataloguePicture(const QString& cataloguePath, const QString& name);

} // namespace exchange
