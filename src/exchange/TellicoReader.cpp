#include "exchange/TellicoReader.h"

#include "exchange/CatalogueValues.h"
#include "exchange/ReaderStart.h"
#include "exchange/ZipPart.h"
#include "storage/ZipLibrary.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace exchange {
namespace {

using storage::zip;

const QString xmlMember = QStringLiteral("tellico.xml");
const QString imagesFolder = QStringLiteral("images/");
constexpr QLatin1StringView tellicoNamespace("http://periapsis.org/tellico/");
constexpr QLatin1StringView videos("3");

// The XML is streamed: this bounds only the time a crafted file may take.
constexpr qint64 maxXmlBytes = qint64(16) << 30;
// A picture, a member of the zip or inline in the XML, decoded: what no
// poster comes near. An inline picture is one text of base64, which the XML
// reader holds whole while it reads it: it may take the base64 of the largest
// picture, its line breaks too.
constexpr qint64 maxPictureBytes = qint64(64) << 20;
constexpr qint64 maxPictureText = maxPictureBytes / 3 * 4 + (maxPictureBytes >> 4);
constexpr qint64 maxPictureToken = maxPictureText + (qint64(1) << 20); // its element's other bytes
// Inline pictures are kept, up to this in all, for the entries after them
// that name them; Tellico writes its pictures after the entries, whose
// pictures then come later (Kind::Later).
constexpr qint64 maxKeptPictures = qint64(64) << 20;
// The fields a collection declares (Tellico's own video collection has a
// few dozen), and the loans, each counted by its characters and a few more.
constexpr int maxFields = 4096;
constexpr qint64 maxFieldChars = qint64(16) << 20;
constexpr qint64 maxLoanChars = qint64(64) << 20;
constexpr qint64 loanCost = 32;

// Tellico's own numbers for the kinds of its fields.
constexpr int checkboxType = 4;
constexpr int imageType = 10;
constexpr int multipleFlag = 0x01;

// What a field of Tellico's video collection is on a card. The collection's
// housekeeping (its ids, the dates an entry was made and changed, the loaned
// flag, which the loans themselves stand for) is left out; a field with no
// role goes to the notes under its Italian name.
enum class Use { Role, Cast, Note, Housekeeping };

struct KnownField {
    QLatin1StringView name;
    Use use;
    CardRole role; // for Use::Role
    const char* note; // for Use::Note, in UTF-8
    bool multiple; // the field takes several values
    bool checkbox;
};

constexpr KnownField role(const char* name, CardRole r, bool multiple = false)
{
    return {QLatin1StringView(name), Use::Role, r, nullptr, multiple, false};
}
constexpr KnownField note(const char* name, const char* italian, bool multiple = false, bool checkbox = false)
{
    return {QLatin1StringView(name), Use::Note, CardRole::Title, italian, multiple, checkbox};
}
constexpr KnownField housekeeping(const char* name)
{
    return {QLatin1StringView(name), Use::Housekeeping, CardRole::Title, nullptr, false, false};
}

const std::array knownFields = {
    role("title", CardRole::Title),
    role("origtitle", CardRole::OriginalTitle),
    role("year", CardRole::Year),
    role("nationality", CardRole::Countries, true),
    role("director", CardRole::Directors, true),
    role("genre", CardRole::Genres, true),
    KnownField {QLatin1StringView("cast"), Use::Cast, CardRole::Cast, nullptr, true, false},
    role("studio", CardRole::Studios, true),
    role("language", CardRole::Languages, true),
    role("subtitle", CardRole::Subtitles, true),
    role("running-time", CardRole::RunningTime),
    role("pur_price", CardRole::Price),
    role("rating", CardRole::Rating),
    role("comments", CardRole::Comments),
    role("series", CardRole::Series),
    role("location", CardRole::Location),
    note("medium", "Supporto"),
    note("certification", "Classificazione"),
    note("region", "Regione"),
    note("format", "Formato"),
    note("producer", "Produttore", true),
    note("writer", "Sceneggiatura", true),
    note("composer", "Musica", true),
    note("audio-track", "Tracce audio", true),
    note("aspect-ratio", "Formato video", true),
    note("widescreen", "Widescreen", false, true),
    note("color", "Colore"),
    note("directors-cut", "Versione del regista", false, true),
    note("plot", "Trama"),
    note("pur_date", "Data di acquisto"),
    note("gift", "Regalo", false, true),
    note("keyword", "Parole chiave", true),
    note("url", "Sito web"),
    note("imdb", "IMDb"),
    note("imdb-rating", "Voto IMDb"),
    note("alttitle", "Titoli alternativi", true),
    housekeeping("id"),
    housekeeping("cdate"),
    housekeeping("mdate"),
    housekeeping("loaned"),
    housekeeping("cover"),
};

// Looked up for every field of every entry: by a hash, not along the list.
const KnownField* knownField(const QString& name)
{
    static const QHash<QString, const KnownField*> byName = [] {
        QHash<QString, const KnownField*> h;
        for (const KnownField& f : knownFields)
            h.insert(QString(f.name), &f);
        return h;
    }();
    return byName.value(name);
}

// What a collection of another kind holds, for the message that refuses it.
QString collectionKind(const QString& type)
{
    static const std::array<const char*, 13> kinds = {"collezione personalizzata",
                                                      "libri",
                                                      "video",
                                                      "musica",
                                                      "bibliografia",
                                                      "fumetti",
                                                      "vini",
                                                      "monete",
                                                      "francobolli",
                                                      "figurine",
                                                      "videogiochi",
                                                      "catalogo di file",
                                                      "giochi da tavolo"};
    bool ok = false;
    const int number = type.toInt(&ok);
    if (ok && number >= 1 && number <= int(kinds.size()))
        return QString::fromUtf8(kinds[size_t(number - 1)]);
    return type.left(64);
}

// A picture's id, as a member's name under images/: one name, no folder.
bool plainId(QStringView id)
{
    return !id.isEmpty() && id != u"." && id != u".." && !id.contains(u'/') && !id.contains(u'\\')
           && !id.contains(QChar(0));
}

bool isTrue(const QString& value)
{
    return !value.isEmpty() && value.compare(u"false", Qt::CaseInsensitive) != 0 && value != u"0";
}

// A field the collection declares.
struct Field {
    QString title;
    int type = 1;
    bool multiple = false;
};

// One value of a field as the entry holds it: a text, a row of a table's
// columns, or a date of a year, a month and a day.
struct Value {
    QString text;
    QStringList columns;
    QString year, month, day;
    bool dated = false;

    bool isRow() const { return !columns.isEmpty(); }
    // The text of a value that is not a row.
    QString plain() const
    {
        if (!dated)
            return text.trimmed();
        QStringList parts;
        for (const QString* part : {&year, &month, &day}) {
            const QString p = part->trimmed();
            if (p.isEmpty())
                break;
            parts.append(p.size() == 1 && part != &year ? QLatin1Char('0') + p : p);
        }
        return parts.join(QLatin1Char('-'));
    }
    QStringList cells() const
    {
        QStringList out;
        for (const QString& c : columns) {
            if (const QString t = c.trimmed(); !t.isEmpty())
                out.append(t);
        }
        return out;
    }
};

class TellicoReader final : public CatalogueSource {
public:
    SourceFault start(const QString& path);
    CatalogueKind kind() const { return kind_; }

    bool next(CatalogueEntry& entry) override;
    QList<CatalogueLoan> loans() const override { return loans_; }
    bool memberBytes(const QString& member, QByteArray& bytes) override;
    SourceFault fault() const override { return fault_; }
    qint64 position() const override;
    qint64 size() const override { return size_; }

private:
    bool step();
    // The elements open around the last token, its own counted for a start.
    int level() const { return xml_->depth() - (xml_->xml.isEndElement() ? 1 : 0); }
    bool skip();
    bool fail(SourceFault::Kind kind, const QString& detail = {});
    bool failFromXml();
    zip_int64_t locate(const QString& name, zip_flags_t flags = 0) const
    {
        return zip().zip_name_locate(za_.get(), name.toUtf8().constData(), flags);
    }

    bool readRoot();
    bool advance();
    bool readFields();
    bool readImages();
    bool readImage();
    bool readBorrowers();
    bool readEntry(CatalogueEntry& entry);
    bool readField(CatalogueEntry& entry);
    bool collect(QString& into, QStringView text);
    bool declaredOrKnown(const QString& name) const { return fields_.contains(name) || knownField(name); }
    void place(CatalogueEntry& entry, const QString& name, const QList<Value>& values);
    void setPicture(CatalogueEntry& entry, const QString& id) const;

    CatalogueKind kind_ = CatalogueKind::Tellico;
    storage::ZipHandle za_;
    std::unique_ptr<PartXml> xml_;
    qint64 size_ = 0;
    qint64 xmlDeclaredSize_ = 0;

    QHash<QString, Field> fields_;
    QStringList fieldOrder_;
    qint64 fieldChars_ = 0;
    QString pictureField_ = QStringLiteral("cover");
    QHash<QString, QByteArray> kept_; // inline pictures, for the entries after them
    qint64 keptBytes_ = 0;
    QList<CatalogueLoan> loans_;
    qint64 loanChars_ = 0;

    bool collectionSeen_ = false;
    bool inCollection_ = false;
    bool atEntry_ = false; // the last token started an entry that next() is yet to read
    bool ended_ = false;
    qint64 entries_ = 0;
    qint64 entryChars_ = 0;
    SourceFault fault_;
};

bool TellicoReader::step() { return xml_->readNext() || failFromXml(); }

// Passes over the rest of the element whose start was the last token.
bool TellicoReader::skip()
{
    const int depth = level();
    while (level() >= depth) {
        if (!step())
            return false;
    }
    return true;
}

bool TellicoReader::fail(SourceFault::Kind kind, const QString& detail)
{
    fault_ = faultOf(kind, detail);
    if (kind == SourceFault::Kind::XmlError || kind == SourceFault::Kind::TooLarge) {
        fault_.line = xml_->xml.lineNumber();
        if (za_)
            fault_.sheet = xml_->name();
    }
    ended_ = true;
    return false;
}

// The reader's end: at the end of the root, none; else the reader's fault.
bool TellicoReader::failFromXml()
{
    ended_ = true;
    const SourceFault& f = xml_->fault();
    if (!f.isFault())
        return false;
    return fail(f.kind, f.kind == SourceFault::Kind::TooLarge ? QString() : f.detail);
}

SourceFault TellicoReader::start(const QString& path)
{
    QByteArray signature;
    if (SourceFault f = readFileStart(path, size_, signature); f.isFault())
        return f;

    if (signature == QByteArrayView("PK\x03\x04")) {
        kind_ = CatalogueKind::Tellico;
        if (SourceFault f = openZip(path, signature, za_); f.isFault())
            return f;
        const zip_int64_t index = locate(xmlMember, ZIP_FL_NOCASE);
        if (index < 0)
            return faultOf(SourceFault::Kind::NotATable);
        xmlDeclaredSize_ = declaredSize(za_.get(), index, maxXmlBytes);
        xml_ = std::make_unique<PartXml>(Part::member(za_.get(), index, xmlMember, maxXmlBytes));
    } else {
        kind_ = CatalogueKind::TellicoXml;
        xml_ = std::make_unique<PartXml>(Part::file(path, QString(), maxXmlBytes));
    }
    if (!readRoot())
        return fault_;
    // The start up to the first entry: the collection's kind, its fields.
    atEntry_ = advance();
    return fault_;
}

bool TellicoReader::readRoot()
{
    while (step()) {
        const QXmlStreamReader& r = xml_->xml;
        if (!r.isStartElement())
            continue;
        const QStringView space = r.namespaceUri();
        if (r.name() != u"tellico" || !(space.isEmpty() || space == tellicoNamespace))
            return fail(SourceFault::Kind::NotATable);
        return true;
    }
    return false;
}

// Reads up to the start of the next entry of the (first) collection, taking
// in what comes before it: the fields, pictures, loans. False at the end of
// the file or at a fault.
bool TellicoReader::advance()
{
    while (step()) {
        const QXmlStreamReader& r = xml_->xml;
        if (r.isEndElement()) {
            if (level() == 1 && r.name() == u"collection")
                inCollection_ = false;
            continue;
        }
        if (!r.isStartElement())
            continue;
        const QStringView name = r.name();
        bool read = true;
        if (level() == 2 && name == u"collection" && !collectionSeen_) {
            // A file holds one collection; Tellico passes over any other too.
            collectionSeen_ = true;
            inCollection_ = true;
            const QString type = r.attributes().value(QLatin1StringView("type")).trimmed().toString();
            if (type != videos)
                return fail(SourceFault::Kind::NotFilms, collectionKind(type));
            continue;
        } else if (level() == 2 && name == u"borrowers") {
            read = readBorrowers();
        } else if (level() == 3 && inCollection_ && name == u"entry") {
            return true;
        } else if (level() == 3 && inCollection_ && name == u"fields") {
            read = readFields();
        } else if (level() == 3 && inCollection_ && name == u"images") {
            read = readImages();
        } else if (level() == 3 && inCollection_ && name == u"borrowers") {
            read = readBorrowers();
        } else {
            read = skip();
        }
        if (!read)
            return false;
    }
    return false;
}

bool TellicoReader::readFields()
{
    const int depth = level();
    bool defaults = false;
    while (step() && level() >= depth) {
        const QXmlStreamReader& r = xml_->xml;
        if (!r.isStartElement())
            continue;
        if (level() == depth + 1 && r.name() == u"field") {
            const QXmlStreamAttributes a = r.attributes();
            const QString name = a.value(QLatin1StringView("name")).trimmed().toString();
            if (name == u"_default") {
                defaults = true; // Tellico's own fields, which knownFields names
            } else if (!name.isEmpty()) {
                Field field;
                field.title = a.value(QLatin1StringView("title")).trimmed().toString();
                field.type = a.value(QLatin1StringView("type")).toInt();
                field.multiple = (a.value(QLatin1StringView("flags")).toInt() & multipleFlag) != 0;
                fieldChars_ += name.size() + field.title.size() + catalogueValueCost;
                if (fieldOrder_.size() >= maxFields || fieldChars_ > maxFieldChars)
                    return fail(SourceFault::Kind::TooLarge);
                if (!fields_.contains(name))
                    fieldOrder_.append(name);
                fields_.insert(name, field);
            }
        }
        if (!skip())
            return false;
    }
    if (fault_.isFault())
        return false;
    // The picture is Tellico's cover, unless the collection declares its
    // fields without it: then its first picture field.
    if (!defaults && !fields_.contains(QStringLiteral("cover"))) {
        const auto image = std::find_if(fieldOrder_.cbegin(), fieldOrder_.cend(),
                                        [this](const QString& n) { return fields_.value(n).type == imageType; });
        if (image != fieldOrder_.cend())
            pictureField_ = *image;
    }
    return true;
}

bool TellicoReader::readImages()
{
    const int depth = level();
    while (step() && level() >= depth) {
        const QXmlStreamReader& r = xml_->xml;
        if (!r.isStartElement())
            continue;
        const bool read = level() == depth + 1 && r.name() == u"image" ? readImage() : skip();
        if (!read)
            return false;
    }
    return !fault_.isFault();
}

// An inline picture: its base64 decoded, handed to the sink, and kept for the
// entries after it while what is kept stays small. A picture too large or not
// base64 is given to no one, and its entries count it unreadable.
bool TellicoReader::readImage()
{
    const QString id = xml_->xml.attributes().value(QLatin1StringView("id")).trimmed().toString();
    const int depth = level();
    QByteArray base64;
    bool tooLarge = false;
    xml_->setMaxTokenBytes(maxPictureToken);
    while (step() && level() >= depth) {
        const QXmlStreamReader& r = xml_->xml;
        if (r.isCharacters() && level() == depth && !tooLarge) {
            for (const QChar c : r.text()) {
                if (!c.isSpace())
                    base64.append(char(c.unicode() < 128 ? c.unicode() : '!'));
            }
            tooLarge = base64.size() > maxPictureText;
            if (tooLarge)
                base64 = QByteArray();
        } else if (r.isStartElement() && !skip()) {
            break;
        }
    }
    xml_->setMaxTokenBytes(PartXml::defaultMaxTokenBytes);
    if (fault_.isFault())
        return false;
    if (id.isEmpty() || base64.isEmpty() || tooLarge)
        return true;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(std::move(base64), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() > maxPictureBytes)
        return true;
    if (pictureSink_)
        pictureSink_(id, decoded.decoded);
    if (!kept_.contains(id) && keptBytes_ + decoded.decoded.size() <= maxKeptPictures) {
        keptBytes_ += decoded.decoded.size();
        kept_.insert(id, decoded.decoded);
    }
    return true;
}

// The loans, by borrower: each loan names its entry; its text is its note.
// Tellico keeps only the loans still out.
bool TellicoReader::readBorrowers()
{
    const int depth = level();
    QString borrower;
    while (step() && level() >= depth) {
        const QXmlStreamReader& r = xml_->xml;
        if (!r.isStartElement())
            continue;
        if (level() == depth + 1 && r.name() == u"borrower") {
            borrower = r.attributes().value(QLatin1StringView("name")).trimmed().toString();
            continue;
        }
        if (level() != depth + 2 || r.name() != u"loan") {
            if (!skip())
                return false;
            continue;
        }
        const QXmlStreamAttributes a = r.attributes();
        CatalogueLoan loan;
        loan.entryKey = a.value(QLatin1StringView("entryRef")).trimmed().toString();
        loan.borrower = borrower;
        loan.lentOn = catalogueDate(a.value(QLatin1StringView("loanDate")).toString());
        loan.dueOn = catalogueDate(a.value(QLatin1StringView("dueDate")).toString());
        const int loanDepth = level();
        while (step() && level() >= loanDepth) {
            if (xml_->xml.isCharacters() && level() == loanDepth) {
                if (loan.note.size() + xml_->xml.text().size() > maxCatalogueValueChars)
                    return fail(SourceFault::Kind::TooLarge);
                loan.note.append(xml_->xml.text());
            } else if (xml_->xml.isStartElement() && !skip()) {
                return false;
            }
        }
        if (fault_.isFault())
            return false;
        loan.note = loan.note.trimmed();
        loanChars_ += loan.entryKey.size() + loan.borrower.size() + loan.note.size() + loanCost;
        if (loanChars_ > maxLoanChars)
            return fail(SourceFault::Kind::TooLarge);
        loans_.append(loan);
    }
    return !fault_.isFault();
}

bool TellicoReader::next(CatalogueEntry& entry)
{
    entry.clear();
    if (ended_)
        return false;
    if (!atEntry_ && !advance())
        return false;
    atEntry_ = false;
    return readEntry(entry);
}

bool TellicoReader::readEntry(CatalogueEntry& entry)
{
    const QXmlStreamReader& r = xml_->xml;
    entry.number = ++entries_;
    entry.line = r.lineNumber();
    entry.key = r.attributes().value(QLatin1StringView("id")).trimmed().toString();
    entryChars_ = entry.key.size();
    if (entryChars_ > maxCatalogueValueChars)
        return fail(SourceFault::Kind::TooLarge);
    const int depth = level();
    while (step() && level() >= depth) {
        if (r.isStartElement() && !readField(entry))
            return false;
    }
    return !fault_.isFault();
}

// Adds `text` to a value, within the caps of a value and of an entry.
bool TellicoReader::collect(QString& into, QStringView text)
{
    entryChars_ += text.size();
    if (into.size() + text.size() > maxCatalogueValueChars || entryChars_ > maxCatalogueEntryChars)
        return fail(SourceFault::Kind::TooLarge);
    into.append(text);
    return true;
}

// One field of an entry, whose start was the last token: a value of its own
// (a text, a table's row of columns, a date of year, month and day), or, for
// a field of several values, its values inside it, one element each. Tellico
// names the element of several values by the field's name and an "s".
bool TellicoReader::readField(CatalogueEntry& entry)
{
    const QXmlStreamReader& r = xml_->xml;
    QString name = r.name().toString();
    const bool several = !declaredOrKnown(name) && name.endsWith(QLatin1Char('s')) && declaredOrKnown(name.chopped(1));
    if (several)
        name.chop(1);
    const int depth = level();
    Value own;
    QList<Value> values;
    // Where characters go: the value (own or the last of values), and in it
    // its text, its last column, or a part of its date.
    enum class Slot { None, Text, Column, Year, Month, Day } slot = Slot::Text;
    bool inValue = false;
    const auto target = [&]() -> QString* {
        Value& v = inValue ? values.last() : own;
        switch (slot) {
        case Slot::None:
            return nullptr;
        case Slot::Text:
            return &v.text;
        case Slot::Column:
            return &v.columns.last();
        case Slot::Year:
            return &v.year;
        case Slot::Month:
            return &v.month;
        case Slot::Day:
            return &v.day;
        }
        return nullptr;
    };
    // A column, or a part of a date, of the value the element lies in.
    const auto part = [&](QStringView child) {
        Value& v = inValue ? values.last() : own;
        if (child == u"column") {
            v.columns.append(QString());
            return Slot::Column;
        }
        const Slot s = child == u"year"    ? Slot::Year
                       : child == u"month" ? Slot::Month
                       : child == u"day"   ? Slot::Day
                                           : Slot::None;
        v.dated = v.dated || s != Slot::None;
        return s;
    };
    while (step() && level() >= depth) {
        if (r.isStartElement()) {
            const QStringView child = r.name();
            if (level() == depth + 1) {
                slot = several ? Slot::None : part(child);
                if (slot == Slot::None) {
                    // One of the field's several values.
                    values.append(Value());
                    entryChars_ += catalogueValueCost;
                    inValue = true;
                    slot = Slot::Text;
                }
            } else if (level() == depth + 2 && inValue) {
                slot = part(child);
            } else {
                if (!skip())
                    return false;
            }
            if (entryChars_ > maxCatalogueEntryChars)
                return fail(SourceFault::Kind::TooLarge);
        } else if (r.isEndElement()) {
            if (level() == depth) {
                inValue = false;
                slot = Slot::Text;
            } else if (level() == depth + 1) {
                slot = Slot::Text;
            }
        } else if (r.isCharacters() && !r.isWhitespace()) {
            if (QString* into = target(); into && !collect(*into, r.text()))
                return false;
        } else if (r.isCharacters()) {
            // Blanks between elements are layout; inside a text they count.
            if (QString* into = target(); into && !into->isEmpty() && !collect(*into, r.text()))
                return false;
        }
    }
    if (fault_.isFault())
        return false;
    if (values.isEmpty())
        values.append(own);
    place(entry, name, values);
    return true;
}

void TellicoReader::setPicture(CatalogueEntry& entry, const QString& id) const
{
    if (id.isEmpty())
        return;
    // A name that would leave images/ is given as it is: memberBytes refuses
    // it, so that the import counts the picture unreadable.
    if (za_) {
        const QString member = imagesFolder + id;
        if (!plainId(id) || locate(member) >= 0) {
            entry.picture = {CataloguePicture::Kind::Member, member, {}};
            return;
        }
    }
    // Not in the zip (Tellico may keep pictures in a folder of its own): an
    // inline picture before the entry, or one that may come after it.
    if (const auto kept = kept_.constFind(id); kept != kept_.cend())
        entry.picture = {CataloguePicture::Kind::Data, id, kept.value()};
    else
        entry.picture = {CataloguePicture::Kind::Later, id, {}};
}

// Gives a field's values their place: a role, the cast, the picture, or the
// notes under the field's name.
void TellicoReader::place(CatalogueEntry& entry, const QString& name, const QList<Value>& values)
{
    const KnownField* known = knownField(name);
    const auto declared = fields_.constFind(name);
    const Field* field = declared == fields_.cend() ? nullptr : &declared.value();

    if (name == pictureField_) {
        for (const Value& v : values) {
            if (const QString id = v.plain(); !id.isEmpty()) {
                setPicture(entry, id);
                break;
            }
        }
        return;
    }
    if ((field && field->type == imageType) || (known && known->use == Use::Housekeeping))
        return;

    const bool multiple = (field && field->multiple) || (known && known->multiple);
    // The values as texts: a row's columns joined, a field of several values
    // cut where Tellico cuts them.
    QStringList texts;
    bool rows = false;
    for (const Value& v : values) {
        if (v.isRow()) {
            rows = true;
            if (const QString t = v.cells().join(QStringLiteral(" - ")); !t.isEmpty())
                texts.append(t);
        } else if (multiple) {
            texts.append(splitValues(v.plain(), u";"));
        } else if (const QString t = v.plain(); !t.isEmpty()) {
            texts.append(t);
        }
    }

    if (known && known->use == Use::Cast) {
        // The actor in the first column, the role in the second (and any
        // columns after it); a row without its actor is no one.
        for (const Value& v : values) {
            CastMember member {v.isRow() ? v.columns.first().trimmed() : v.plain(), {}};
            if (member.actor.isEmpty())
                continue;
            if (v.isRow()) {
                Value roles = v;
                roles.columns.removeFirst();
                member.role = roles.cells().join(QStringLiteral(" - "));
            }
            entry.cast.append(member);
        }
        return;
    }
    if (known && known->use == Use::Role) {
        for (const QString& t : std::as_const(texts)) {
            const QString value = known->role == CardRole::Year          ? catalogueYear(t)
                                  : known->role == CardRole::RunningTime ? catalogueMinutes(t)
                                                                         : t;
            if (!value.isEmpty())
                entry[known->role].append(value);
        }
        return;
    }

    NamedValue noted;
    noted.name = known && known->note               ? QString::fromUtf8(known->note)
                 : field && !field->title.isEmpty() ? field->title
                                                    : name;
    if ((field && field->type == checkboxType) || (known && known->checkbox)) {
        // Ticked, or left out: an empty box is no value.
        if (std::any_of(texts.cbegin(), texts.cend(), isTrue))
            noted.value = QStringLiteral("Sì");
    } else {
        noted.value = texts.join(rows ? QStringLiteral("; ") : QStringLiteral(", "));
    }
    if (!noted.value.isEmpty())
        entry.others.append(noted);
}

bool TellicoReader::memberBytes(const QString& member, QByteArray& bytes)
{
    bytes.clear();
    if (!za_ || !member.startsWith(imagesFolder) || !plainId(QStringView(member).mid(imagesFolder.size())))
        return false;
    const zip_int64_t index = locate(member);
    if (index < 0)
        return false;
    const std::unique_ptr<Part> part = Part::member(za_.get(), index, member, maxPictureBytes);
    for (;;) {
        const std::optional<QByteArrayView> chunk = part->read();
        if (!chunk) {
            bytes.clear();
            return false;
        }
        if (chunk->isEmpty())
            return true;
        bytes.append(*chunk);
    }
}

qint64 TellicoReader::position() const
{
    if (ended_)
        return size_;
    if (!za_)
        return std::min(xml_->done(), size_);
    return progressThrough(xml_->done(), xmlDeclaredSize_, size_);
}

} // namespace

OpenedCatalogue openTellico(const QString& path) { return openReader<OpenedCatalogue, TellicoReader>(path); }

bool holdsTellico(const QString& path) { return zipHolds(path, xmlMember); }

} // namespace exchange
