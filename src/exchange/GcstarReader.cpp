#include "exchange/GcstarReader.h"

#include "exchange/CatalogueValues.h"
#include "exchange/CatalogueXml.h"
#include "exchange/ReaderStart.h"

#include <QHash>

namespace exchange {
namespace {

// One field of an item: an attribute's value, an element's text, or the
// lines of a list, each line its columns.
struct Field {
    explicit Field(const QString& n, const QString& t = {}) : name(n), text(t) {}
    QString name;
    QString text;
    QList<QStringList> lines;
    bool listed = false;
};

// What becomes of a field of the films' model.
enum class Use {
    Key, // the item's id, which nothing else keeps
    Role, // a role, the value as written
    ListRole, // a role, a value for each line of the list
    Year,
    Minutes,
    Cast,
    Audio, // the languages, and the tracks with their kinds to the notes
    Picture,
    Borrower,
    LentOn,
    Note, // to the notes under its Italian name
    Flag, // a yes or no: "Sì" in the notes when yes, nothing when no
    Age, // the minimum age, by the model's own codes
    Left, // the program's own bookkeeping
};

struct KnownField {
    KnownField(Use u, CardRole r = CardRole::Title, const QString& n = {}, const QStringList& nothing = {})
        : use(u), role(r), name(n), none(nothing)
    {
    }
    Use use;
    CardRole role;
    QString name; // the Italian name in the notes
    QStringList none; // the values that mean there is none (a default the model fills in)
};

const QHash<QString, KnownField>& filmFields()
{
    static const QStringList zero = {QStringLiteral("0")};
    static const QHash<QString, KnownField> fields = {
        {QStringLiteral("id"), {Use::Key}},
        {QStringLiteral("title"), {Use::Role, CardRole::Title}},
        {QStringLiteral("original"), {Use::Role, CardRole::OriginalTitle}},
        {QStringLiteral("date"), {Use::Year}},
        {QStringLiteral("time"), {Use::Minutes}},
        {QStringLiteral("director"), {Use::ListRole, CardRole::Directors}},
        {QStringLiteral("country"), {Use::ListRole, CardRole::Countries}},
        {QStringLiteral("genre"), {Use::ListRole, CardRole::Genres}},
        {QStringLiteral("actors"), {Use::Cast}},
        {QStringLiteral("image"), {Use::Picture}},
        {QStringLiteral("backpic"), {Use::Note, {}, QStringLiteral("Immagine del retro")}},
        {QStringLiteral("synopsis"), {Use::Note, {}, QStringLiteral("Trama")}},
        {QStringLiteral("webPage"), {Use::Note, {}, QStringLiteral("Sito web")}},
        {QStringLiteral("seen"), {Use::Flag, {}, QStringLiteral("Visto")}},
        {QStringLiteral("added"), {Use::Left}},
        {QStringLiteral("region"), {Use::Note, {}, QStringLiteral("Regione")}},
        {QStringLiteral("format"), {Use::Note, {}, QStringLiteral("Supporto")}},
        {QStringLiteral("number"),
         {Use::Note, {}, QStringLiteral("Numero di supporti"), {QStringLiteral("0"), QStringLiteral("1")}}},
        {QStringLiteral("identifier"), {Use::Role, CardRole::Label, {}, zero}},
        {QStringLiteral("place"), {Use::Role, CardRole::Location}},
        {QStringLiteral("rating"), {Use::Role, CardRole::Rating, {}, zero}},
        {QStringLiteral("ratingpress"), {Use::Note, {}, QStringLiteral("Voto della critica"), zero}},
        {QStringLiteral("comment"), {Use::Role, CardRole::Comments}},
        {QStringLiteral("audio"), {Use::Audio, {}, QStringLiteral("Tracce audio")}},
        {QStringLiteral("subt"), {Use::ListRole, CardRole::Subtitles}},
        {QStringLiteral("age"), {Use::Age, {}, QStringLiteral("Età minima"), zero}},
        {QStringLiteral("video"), {Use::Note, {}, QStringLiteral("Formato video")}},
        {QStringLiteral("serie"), {Use::Role, CardRole::Series}},
        {QStringLiteral("rank"), {Use::Note, {}, QStringLiteral("Numero nella serie"), zero}},
        {QStringLiteral("trailer"), {Use::Note, {}, QStringLiteral("Trailer")}},
        {QStringLiteral("borrower"), {Use::Borrower}},
        {QStringLiteral("lendDate"), {Use::LentOn}},
        {QStringLiteral("borrowings"), {Use::Left}}, // the loans that came back
        {QStringLiteral("favourite"), {Use::Flag, {}, QStringLiteral("Preferito")}},
        {QStringLiteral("tags"), {Use::Note, {}, QStringLiteral("Etichette")}},
    };
    return fields;
}

QString ageText(const QString& code)
{
    if (code == u"1")
        return QStringLiteral("Non classificato");
    if (code == u"2")
        return QStringLiteral("Per tutti");
    if (code == u"5")
        return QStringLiteral("Con i genitori");
    return code;
}

// A line of a list as one text: its columns, trimmed, between dashes.
QString lineText(const QStringList& line)
{
    QStringList columns;
    for (const QString& c : line) {
        if (const QString t = c.trimmed(); !t.isEmpty())
            columns.append(t);
    }
    return columns.join(QStringLiteral(" - "));
}

// The column of a line, trimmed; empty when the line has none there.
QString column(const QStringList& line, int index)
{
    return index < line.size() ? line.at(index).trimmed() : QString();
}

// The field's values: a list's lines (their first columns, or the whole
// lines), or the text as one value; an attribute that holds a list holds it
// between commas.
QStringList valuesOf(const Field& f, bool firstColumns, bool cutText)
{
    if (!f.listed)
        return cutText ? splitValues(f.text, u",") : splitValues(f.text, u"");
    QStringList values;
    for (const QStringList& line : f.lines) {
        if (const QString v = firstColumns ? column(line, 0) : lineText(line); !v.isEmpty())
            values.append(v);
    }
    return values;
}

class GcstarReader final : public CatalogueXml {
public:
    GcstarReader() : CatalogueXml(CatalogueKind::Gcstar) {}
    SourceFault start(const QString& path);

    bool next(CatalogueEntry& entry) override;
    QList<CatalogueLoan> loans() const override { return loans_; }

private:
    bool readItem();
    bool spend(qint64 chars);
    void fill(CatalogueEntry& entry) const;
    CatalogueLoan loanOf(const CatalogueEntry& entry) const;

    QList<Field> fields_; // the item being read
    QHash<QString, qsizetype> placeOf_; // where each of its fields is in fields_
    qint64 spent_ = 0; // its characters so far, and what its values cost
    qint64 items_ = 0;
    QList<CatalogueLoan> loans_;
};

SourceFault GcstarReader::start(const QString& path)
{
    if (SourceFault f = openRoot(path, u"collection"); f.isFault())
        return f;
    // Only a collection of another kind says so: the oldest collections of
    // films name no kind.
    const QString type = xml_->xml.attributes().value(QLatin1StringView("type")).trimmed().toString();
    if (!type.isEmpty() && type.compare(u"GCfilms", Qt::CaseInsensitive) != 0)
        return faultOf(SourceFault::Kind::NotFilms, type);
    return {};
}

bool GcstarReader::spend(qint64 chars)
{
    spent_ += chars;
    return spent_ <= maxCatalogueEntryChars || xml_->fail(SourceFault::Kind::TooLarge);
}

// Reads the item whose start was the last token, up to its end.
bool GcstarReader::readItem()
{
    fields_.clear();
    placeOf_.clear();
    spent_ = 0;
    for (const QXmlStreamAttribute& a : xml_->xml.attributes()) {
        if (a.value().size() > maxCatalogueValueChars)
            return xml_->fail(SourceFault::Kind::TooLarge);
        if (!spend(a.name().size() + a.value().size() + catalogueValueCost))
            return false;
        placeOf_.insert(a.name().toString(), fields_.size());
        fields_.append(Field(a.name().toString(), a.value().toString()));
    }
    const int item = xml_->depth();
    qsizetype current = -1; // the field being read
    bool inLine = false;
    bool inColumn = false;
    while (xml_->readNext()) {
        const QXmlStreamReader& r = xml_->xml;
        const int depth = xml_->depth();
        switch (r.tokenType()) {
        case QXmlStreamReader::StartElement:
            if (depth == item + 1) {
                // An element stands for the attribute of its name, if the
                // item has one too.
                const QString name = r.name().toString();
                current = placeOf_.value(name, -1);
                if (current < 0) {
                    if (!spend(name.size() + catalogueValueCost))
                        return false;
                    current = fields_.size();
                    fields_.append(Field(name));
                    placeOf_.insert(name, current);
                } else {
                    fields_[current] = Field(name);
                }
            } else if (depth == item + 2 && current >= 0 && r.name() == u"line") {
                if (!spend(catalogueValueCost))
                    return false;
                fields_[current].listed = true;
                fields_[current].lines.append(QStringList());
                inLine = true;
            } else if (depth == item + 3 && inLine && r.name() == u"col") {
                if (!spend(catalogueValueCost))
                    return false;
                fields_[current].lines.last().append(QString());
                inColumn = true;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == item)
                return true;
            if (depth == item + 1)
                current = -1;
            else if (depth == item + 2 && r.name() == u"line")
                inLine = false;
            else if (depth == item + 3 && r.name() == u"col")
                inColumn = false;
            break;
        case QXmlStreamReader::Characters: {
            QString* text = nullptr;
            if (depth == item + 1 && current >= 0 && !fields_.at(current).listed)
                text = &fields_[current].text;
            else if (depth == item + 3 && inColumn)
                text = &fields_[current].lines.last().last();
            if (!text)
                break;
            if (text->size() + r.text().size() > maxCatalogueValueChars)
                return xml_->fail(SourceFault::Kind::TooLarge);
            if (!spend(r.text().size()))
                return false;
            text->append(r.text());
            break;
        }
        default:
            break;
        }
    }
    return false;
}

void GcstarReader::fill(CatalogueEntry& entry) const
{
    const QHash<QString, KnownField>& known = filmFields();
    auto add = [&entry](CardRole role, const QStringList& values) { entry[role] += values; };
    auto note = [&entry](const QString& name, const QStringList& values) {
        if (const QString value = values.join(QStringLiteral(", ")).trimmed(); !value.isEmpty())
            entry.others.append({name, value});
    };
    for (const Field& f : fields_) {
        const auto found = known.constFind(f.name);
        if (found == known.cend()) {
            // A field of the user's own, named as the file names it.
            note(f.name, valuesOf(f, false, false));
            continue;
        }
        const KnownField& meaning = *found;
        const QString text = f.text.trimmed();
        if (!f.listed && (text.isEmpty() || meaning.none.contains(text)))
            continue;
        switch (meaning.use) {
        case Use::Key:
        case Use::Borrower:
        case Use::LentOn:
        case Use::Left:
            break;
        case Use::Role:
            add(meaning.role, valuesOf(f, false, false));
            break;
        case Use::ListRole:
            add(meaning.role, valuesOf(f, true, true));
            break;
        case Use::Year:
            for (const QString& v : valuesOf(f, false, false))
                entry[CardRole::Year].append(catalogueYear(v));
            break;
        case Use::Minutes:
            for (const QString& v : valuesOf(f, false, false))
                entry[CardRole::RunningTime].append(catalogueMinutes(v));
            break;
        case Use::Cast:
            if (!f.listed) {
                entry.cast += castFromText(f.text);
                break;
            }
            for (const QStringList& line : f.lines) {
                if (const QString actor = column(line, 0); !actor.isEmpty())
                    entry.cast.append({actor, column(line, 1)});
            }
            break;
        case Use::Audio: {
            if (!f.listed) {
                add(CardRole::Languages, splitValues(f.text, u","));
                break;
            }
            QStringList tracks;
            bool kinds = false;
            for (const QStringList& line : f.lines) {
                const QString language = column(line, 0);
                const QString kind = column(line, 1);
                if (!language.isEmpty())
                    entry[CardRole::Languages].append(language);
                kinds = kinds || !kind.isEmpty();
                if (!language.isEmpty() || !kind.isEmpty())
                    tracks.append(kind.isEmpty()       ? language
                                  : language.isEmpty() ? kind
                                                       : language + QStringLiteral(" (") + kind + u')');
            }
            if (kinds)
                note(meaning.name, tracks);
            break;
        }
        case Use::Picture:
            if (!f.listed) {
                entry.picture.kind = CataloguePicture::Kind::File;
                entry.picture.name = text;
            }
            break;
        case Use::Note:
            note(meaning.name, valuesOf(f, false, false));
            break;
        case Use::Flag:
            if (text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0)
                note(meaning.name, {QStringLiteral("Sì")});
            break;
        case Use::Age:
            note(meaning.name, {ageText(text)});
            break;
        }
    }
}

// The item's loan: a borrower other than GCstar's "none" means it is still out.
CatalogueLoan GcstarReader::loanOf(const CatalogueEntry& entry) const
{
    CatalogueLoan loan;
    for (const Field& f : fields_) {
        if (f.listed)
            continue;
        if (f.name == u"borrower")
            loan.borrower = f.text.trimmed();
        else if (f.name == u"lendDate")
            loan.lentOn = catalogueDate(f.text);
    }
    if (loan.borrower.compare(u"none", Qt::CaseInsensitive) == 0)
        loan.borrower.clear();
    loan.entryKey = entry.key;
    return loan;
}

bool GcstarReader::next(CatalogueEntry& entry)
{
    entry.clear();
    while (xml_->readNext()) {
        const QXmlStreamReader& r = xml_->xml;
        if (!r.isStartElement() || xml_->depth() != 2 || r.name() != u"item")
            continue;
        const qint64 line = xml_->line();
        if (!readItem())
            break;
        entry.number = ++items_;
        entry.line = line;
        QString id, number;
        for (const Field& f : std::as_const(fields_)) {
            if (!f.listed && f.name == u"id")
                id = f.text.trimmed();
            else if (!f.listed && f.name == u"number")
                number = f.text.trimmed();
        }
        entry.key = id.isEmpty() ? number : id;
        fill(entry);
        if (CatalogueLoan loan = loanOf(entry); !loan.borrower.isEmpty())
            loans_.append(loan);
        return true;
    }
    return end(entry);
}

} // namespace

OpenedCatalogue openGcstar(const QString& path) { return openReader<OpenedCatalogue, GcstarReader>(path); }

} // namespace exchange
