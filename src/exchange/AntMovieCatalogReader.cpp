#include "exchange/AntMovieCatalogReader.h"

#include "exchange/CatalogueValues.h"
#include "exchange/CatalogueXml.h"
#include "exchange/ReaderStart.h"

#include <QHash>

namespace exchange {
namespace {

// What becomes of a field of a movie.
enum class Use {
    Key, // the movie's number, which nothing else keeps
    Title, // the titles, the ratings: placed once all the movie's fields are known
    Rating,
    Role, // a role, the value as written
    ListRole, // a role, a value for each item of the list
    Year,
    Minutes,
    Cast,
    Picture,
    Text, // a text of several lines: to the notes, or to a role
    Note, // to the notes under its Italian name
    ListNote, // to the notes, its items joined
    Left, // the program's own bookkeeping
};

struct KnownField {
    KnownField(Use u, CardRole r = CardRole::Comments, const QString& n = {}, bool z = false)
        : use(u), role(r), name(n), zeroIsNone(z)
    {
    }
    Use use;
    CardRole role;
    QString name; // the Italian name in the notes
    bool zeroIsNone; // a number whose 0 means the catalogue knows none
};

// Some versions write a line break inside a value as "|".
const QString lists = QStringLiteral(",|\r\n");
const QString lines = QStringLiteral("|\r\n");

const QHash<QString, KnownField>& movieFields()
{
    static const QHash<QString, KnownField> fields = {
        {QStringLiteral("Number"), {Use::Key}},
        {QStringLiteral("Checked"), {Use::Left}},
        {QStringLiteral("ColorTag"), {Use::Left}},
        {QStringLiteral("Date"), {Use::Left}}, // when the movie was added
        {QStringLiteral("FormattedTitle"), {Use::Left}}, // the titles put together for the list
        {QStringLiteral("PictureStatus"), {Use::Left}},
        {QStringLiteral("MediaLabel"), {Use::Role, CardRole::Label}},
        {QStringLiteral("Media"), {Use::Role, CardRole::Label}},
        {QStringLiteral("MediaType"), {Use::Note, {}, QStringLiteral("Supporto")}},
        {QStringLiteral("Source"), {Use::Note, {}, QStringLiteral("Provenienza")}},
        {QStringLiteral("Borrower"), {Use::Note, {}, QStringLiteral("Prestato a")}},
        {QStringLiteral("DateWatched"), {Use::Note, {}, QStringLiteral("Visto il")}},
        {QStringLiteral("UserRating"), {Use::Rating}},
        {QStringLiteral("Rating"), {Use::Rating, {}, QStringLiteral("Voto del pubblico")}},
        {QStringLiteral("OriginalTitle"), {Use::Title}},
        {QStringLiteral("TranslatedTitle"), {Use::Title}},
        {QStringLiteral("Director"), {Use::ListRole, CardRole::Directors}},
        {QStringLiteral("Producer"), {Use::ListNote, {}, QStringLiteral("Produttore")}},
        {QStringLiteral("Writer"), {Use::ListNote, {}, QStringLiteral("Sceneggiatura")}},
        {QStringLiteral("Composer"), {Use::ListNote, {}, QStringLiteral("Musica")}},
        {QStringLiteral("Actors"), {Use::Cast}},
        {QStringLiteral("Country"), {Use::ListRole, CardRole::Countries}},
        {QStringLiteral("Year"), {Use::Year}},
        {QStringLiteral("Length"), {Use::Minutes}},
        {QStringLiteral("Category"), {Use::ListRole, CardRole::Genres}},
        {QStringLiteral("Certification"), {Use::Note, {}, QStringLiteral("Classificazione")}},
        {QStringLiteral("URL"), {Use::Note, {}, QStringLiteral("Sito web")}},
        {QStringLiteral("Description"), {Use::Text, {}, QStringLiteral("Trama")}},
        {QStringLiteral("Comments"), {Use::Text, CardRole::Comments}},
        {QStringLiteral("FilePath"), {Use::Note, {}, QStringLiteral("Percorso del file")}},
        {QStringLiteral("VideoFormat"), {Use::Note, {}, QStringLiteral("Formato video")}},
        {QStringLiteral("VideoBitrate"), {Use::Note, {}, QStringLiteral("Bitrate video"), true}},
        {QStringLiteral("AudioFormat"), {Use::Note, {}, QStringLiteral("Formato audio")}},
        {QStringLiteral("AudioBitrate"), {Use::Note, {}, QStringLiteral("Bitrate audio"), true}},
        {QStringLiteral("Resolution"), {Use::Note, {}, QStringLiteral("Risoluzione")}},
        {QStringLiteral("Framerate"), {Use::Note, {}, QStringLiteral("Frequenza dei fotogrammi")}},
        {QStringLiteral("Languages"), {Use::ListRole, CardRole::Languages}},
        {QStringLiteral("Subtitles"), {Use::ListRole, CardRole::Subtitles}},
        {QStringLiteral("Size"), {Use::Note, {}, QStringLiteral("Dimensione")}},
        {QStringLiteral("Disks"), {Use::Note, {}, QStringLiteral("Numero di dischi"), true}},
        {QStringLiteral("Picture"), {Use::Picture}},
    };
    return fields;
}

// The separators of a list: a genre or a country may also stand between slashes.
QString separatorsOf(CardRole role)
{
    return role == CardRole::Genres || role == CardRole::Countries ? lists + u'/' : lists;
}

// A number of 0 stands for none in the numeric fields.
bool isNone(const QString& value) { return value.isEmpty() || value == u"0"; }

struct Value {
    QString name;
    QString value;
};

class AntMovieCatalogReader final : public CatalogueXml {
public:
    AntMovieCatalogReader() : CatalogueXml(CatalogueKind::AntMovieCatalog) {}
    SourceFault start(const QString& path) { return openRoot(path, u"AntMovieCatalog"); }

    bool next(CatalogueEntry& entry) override;
    QList<CatalogueLoan> loans() const override { return {}; } // a borrower's name is all a catalogue keeps

private:
    bool readMovie();
    bool take(const QXmlStreamAttributes& attributes, QList<Value>& into);
    bool readCustomField();
    void fill(CatalogueEntry& entry) const;

    int contents_ = 0; // the depth of the catalogue's contents, while inside them
    int properties_ = 0; // the depth of the custom fields' declarations, while inside them
    QHash<QString, QString> customNames_; // a custom field's name by its tag
    qint64 customChars_ = 0;
    QList<Value> fields_; // the movie being read
    QList<Value> custom_;
    QStringList extras_;
    qint64 spent_ = 0; // its characters so far, and what its values cost
    qint64 movies_ = 0;
};

bool AntMovieCatalogReader::take(const QXmlStreamAttributes& attributes, QList<Value>& into)
{
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.value().size() > maxCatalogueValueChars)
            return xml_->fail(SourceFault::Kind::TooLarge);
        spent_ += a.name().size() + a.value().size() + catalogueValueCost;
        if (spent_ > maxCatalogueEntryChars)
            return xml_->fail(SourceFault::Kind::TooLarge);
        into.append({a.name().toString(), a.value().toString()});
    }
    return true;
}

// A custom field's declaration: its tag, which the movies write, and the
// name the user gave it.
bool AntMovieCatalogReader::readCustomField()
{
    const QXmlStreamAttributes a = xml_->xml.attributes();
    const QString tag = a.value(QLatin1StringView("Tag")).toString();
    const QString name = a.value(QLatin1StringView("Name")).trimmed().toString();
    if (tag.isEmpty() || name.isEmpty())
        return true;
    customChars_ += tag.size() + name.size() + catalogueValueCost;
    if (customChars_ > maxCatalogueEntryChars)
        return xml_->fail(SourceFault::Kind::TooLarge);
    customNames_.insert(tag, name);
    return true;
}

// Reads the movie whose start was the last token, up to its end: its fields,
// its custom fields and the titles of its extras.
bool AntMovieCatalogReader::readMovie()
{
    fields_.clear();
    custom_.clear();
    extras_.clear();
    spent_ = 0;
    if (!take(xml_->xml.attributes(), fields_))
        return false;
    const int movie = xml_->depth();
    bool inExtras = false;
    while (xml_->readNext()) {
        const QXmlStreamReader& r = xml_->xml;
        const int depth = xml_->depth();
        if (r.isEndElement()) {
            if (depth == movie)
                return true;
            if (depth == movie + 1 && r.name() == u"Extras")
                inExtras = false;
            continue;
        }
        if (!r.isStartElement())
            continue;
        if (depth == movie + 1 && r.name() == u"CustomFields") {
            if (!take(r.attributes(), custom_))
                return false;
        } else if (depth == movie + 1 && r.name() == u"Extras") {
            inExtras = true;
        } else if (depth == movie + 2 && inExtras && r.name() == u"Extra") {
            const QString title = r.attributes().value(QLatin1StringView("Title")).trimmed().toString();
            if (title.size() > maxCatalogueValueChars)
                return xml_->fail(SourceFault::Kind::TooLarge);
            spent_ += title.size() + catalogueValueCost;
            if (spent_ > maxCatalogueEntryChars)
                return xml_->fail(SourceFault::Kind::TooLarge);
            if (!title.isEmpty())
                extras_.append(title);
        }
    }
    return false;
}

void AntMovieCatalogReader::fill(CatalogueEntry& entry) const
{
    const QHash<QString, KnownField>& known = movieFields();
    auto valueOf = [this](QStringView name) {
        for (const Value& v : fields_) {
            if (v.name == name)
                return v.value.trimmed();
        }
        return QString();
    };
    auto note = [&entry](const QString& name, const QString& value) {
        if (!value.isEmpty())
            entry.others.append({name, value});
    };

    const QString translated = valueOf(u"TranslatedTitle");
    const QString original = valueOf(u"OriginalTitle");
    if (const QString title = translated.isEmpty() ? original : translated; !title.isEmpty())
        entry[CardRole::Title].append(title);
    if (!translated.isEmpty() && !original.isEmpty() && original != translated)
        entry[CardRole::OriginalTitle].append(original);
    // The user's own rating where the catalogue has one; the rating it took
    // from elsewhere goes to the notes then.
    const QString userRating = valueOf(u"UserRating");
    const QString rating = valueOf(u"Rating");
    const bool ownRating = !isNone(userRating);
    if (ownRating || !isNone(rating))
        entry[CardRole::Rating].append(ownRating ? userRating : rating);

    for (const Value& field : fields_) {
        const QString value = field.value.trimmed();
        if (value.isEmpty())
            continue;
        const auto found = known.constFind(field.name);
        if (found == known.cend()) {
            note(field.name, value);
            continue;
        }
        const KnownField& meaning = *found;
        switch (meaning.use) {
        case Use::Key:
        case Use::Title:
        case Use::Left:
            break;
        case Use::Rating:
            if (ownRating && !meaning.name.isEmpty() && !isNone(value))
                note(meaning.name, value);
            break;
        case Use::Role:
            entry[meaning.role].append(value);
            break;
        case Use::ListRole:
            entry[meaning.role] += splitValues(value, separatorsOf(meaning.role));
            break;
        case Use::Year:
            entry[CardRole::Year].append(catalogueYear(value));
            break;
        case Use::Minutes:
            if (!isNone(value))
                entry[CardRole::RunningTime].append(catalogueMinutes(value));
            break;
        case Use::Cast:
            entry.cast += castFromText(QString(value).replace(u'|', u'\n'));
            break;
        case Use::Picture:
            entry.picture.kind = CataloguePicture::Kind::File;
            entry.picture.name = value;
            break;
        case Use::Text: {
            const QString text = splitValues(value, lines).join(u'\n');
            if (text.isEmpty())
                break;
            if (meaning.name.isEmpty())
                entry[meaning.role].append(text);
            else
                note(meaning.name, text);
            break;
        }
        case Use::Note:
            if (!meaning.zeroIsNone || !isNone(value))
                note(meaning.name, value);
            break;
        case Use::ListNote:
            note(meaning.name, splitValues(value, lists).join(QStringLiteral(", ")));
            break;
        }
    }
    for (const Value& field : custom_) {
        // Named as the user named the field, or by its tag where the catalogue
        // does not say.
        note(customNames_.value(field.name, field.name), field.value.trimmed());
    }
    if (!extras_.isEmpty())
        note(QStringLiteral("Contenuti extra"), extras_.join(QStringLiteral(", ")));
}

bool AntMovieCatalogReader::next(CatalogueEntry& entry)
{
    entry.clear();
    while (xml_->readNext()) {
        const QXmlStreamReader& r = xml_->xml;
        const int depth = xml_->depth();
        if (r.isEndElement()) {
            if (depth == contents_)
                contents_ = 0;
            else if (depth == properties_)
                properties_ = 0;
            continue;
        }
        if (!r.isStartElement())
            continue;
        if (r.name() == u"Contents" && contents_ == 0) {
            contents_ = depth;
        } else if (r.name() == u"CustomFieldsProperties" && properties_ == 0) {
            properties_ = depth;
        } else if (properties_ > 0 && depth == properties_ + 1 && r.name() == u"CustomField") {
            if (!readCustomField())
                break;
        } else if (contents_ > 0 && depth == contents_ + 1 && r.name() == u"Movie") {
            const qint64 line = xml_->line();
            if (!readMovie())
                break;
            entry.number = ++movies_;
            entry.line = line;
            for (const Value& v : std::as_const(fields_)) {
                if (v.name == u"Number")
                    entry.key = v.value.trimmed();
            }
            fill(entry);
            return true;
        }
    }
    return end(entry);
}

} // namespace

OpenedCatalogue openAntMovieCatalog(const QString& path)
{
    return openReader<OpenedCatalogue, AntMovieCatalogReader>(path);
}

} // namespace exchange
