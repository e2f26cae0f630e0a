/*
 * Turns the counts and faults of an import into the Italian paragraphs the user reads. The four
 * summary and report functions all end in lines(), which takes its tense from one flag and tells a
 * table from a catalogue by whether a mapping is given. Faults go another way: a switch over the
 * kind builds one message, and the catalogue version words a few kinds itself and hands the rest
 * to the table version. Nothing is kept between calls.
 */
#include "exchange/ImportTexts.h"

#include "storage/RecordLayout.h"

namespace exchange {
namespace {

// The most characters or rows a line names one by one; the rest are counted.
constexpr int maxNamed = 30;

QString quoted(const QString& text) { return QStringLiteral("«") + text + QStringLiteral("»"); }

// Where in a workbook a fault lies: "nel foglio «Film», cella C12".
QString placeInSheet(const SourceFault& fault)
{
    QString place;
    if (!fault.sheet.isEmpty())
        place = QStringLiteral("nel foglio ") + quoted(fault.sheet);
    else if (!fault.detail.isEmpty())
        place = QStringLiteral("nella parte ") + quoted(fault.detail);
    if (!fault.cell.isEmpty())
        place += (place.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("cella ") + fault.cell;
    else if (fault.line > 0)
        place += (place.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("riga %1").arg(fault.line);
    return place;
}

QString values(qint64 n) { return n == 1 ? QStringLiteral("1 valore") : QStringLiteral("%1 valori").arg(n); }

// The map sorts by code point, so that is the order of the names, not how often each occurs. The
// closing number counts further distinct characters, not occurrences: 32 different ones give
// thirty names and " e altri 2".
QString characters(const std::map<char32_t, qint64>& found)
{
    QStringList named;
    qint64 others = 0;
    for (const auto& [code, times] : found) {
        if (named.size() < maxNamed)
            named.append(QStringLiteral("%1 (%2)").arg(QString::fromUcs4(&code, 1)).arg(times));
        else
            ++others;
    }
    QString text = named.join(QStringLiteral(", "));
    if (others > 0)
        text += QStringLiteral(" e altri %1").arg(others);
    return text;
}

// What is said of a table's columns without a field, or of a catalogue's
// fields without a place: the one part of the lines that differs.
struct Source {
    // Borrowed for one lines() call; null marks the source as a catalogue.
    const ColumnMapping* mapping = nullptr; // a table's
    // Read when mapping is null; a table's choice is the mapping's own unmappedToNotes.
    bool othersToNotes = true; // a catalogue's
};

// `all` is the full total, which can exceed the names given: the counts list at most maxListed of
// them and the callers pass on at most maxNamed. With 250 in total and 30 named the text ends in "
// e altri 220".
QString listed(const QStringList& named, qint64 all)
{
    QString text = named.join(QStringLiteral(", "));
    if (all > named.size())
        text += QStringLiteral(" e altri %1").arg(all - named.size());
    return text;
}

// `after` changes the tense, not which paragraphs appear. A zero count leaves its paragraph out,
// so the list may be empty.
QStringList catalogueLines(const ImportCounts& counts, bool othersToNotes, bool after)
{
    QStringList out;
    QStringList fields;
    for (const auto& [name, times] : counts.otherFields)
        fields << QStringLiteral("%1 (%2)").arg(quoted(name)).arg(times);
    if (!fields.isEmpty())
        out << (othersToNotes ? QStringLiteral(
                    "Campi senza un posto nella scheda, riportati nelle note come «Nome campo: valore»: ")
                              : QStringLiteral("Campi senza un posto nella scheda, non importati: "))
                   + fields.join(QStringLiteral(", ")) + QLatin1Char('.');
    // Also written when no photo was made but some could not be read, so the failures below still
    // follow a total, even 0.
    if (counts.photos > 0 || counts.photosUnreadable > 0)
        out << (after ? QStringLiteral("Foto caricate: %1.") : QStringLiteral("Foto che saranno caricate: %1."))
                   .arg(counts.photos);
    if (counts.photosUnreadable > 0) {
        QStringList named;
        // The two texts go in with one arg() call, so a picture name that itself contains "%3" is
        // not taken for a placeholder.
        for (const ImportCounts::MissingPhoto& missing : counts.unreadablePhotos.mid(0, maxNamed))
            named << QStringLiteral("scheda %1: %2%3")
                         .arg(missing.card)
                         .arg(quoted(missing.picture),
                              missing.outside ? QStringLiteral(", fuori dalla cartella del catalogo") : QString());
        out << (after ? QStringLiteral("Schede rimaste senza foto perché la loro immagine non si può leggere: %1 (%2).")
                      : QStringLiteral("Schede che resteranno senza foto perché la loro immagine non si può leggere: "
                                       "%1 (%2)."))
                   .arg(counts.photosUnreadable)
                   .arg(listed(named, counts.photosUnreadable));
    }
    if (counts.loans > 0)
        out << (after ? QStringLiteral("Prestiti in corso registrati: %1.")
                      : QStringLiteral("Prestiti in corso che saranno registrati: %1."))
                   .arg(counts.loans);
    if (counts.loansUndated > 0)
        out << QStringLiteral("  Senza la data del prestito, che il file non indica: %1.").arg(counts.loansUndated);
    if (counts.loansSkipped > 0)
        out << (after
                    ? QStringLiteral("Prestiti non registrati perché non riguardano nessuna scheda importata: %1 (%2).")
                    : QStringLiteral("Prestiti che non saranno registrati perché non riguardano nessuna scheda "
                                     "importata: %1 (%2)."))
                   .arg(counts.loansSkipped)
                   .arg(listed(counts.skippedLoans.mid(0, maxNamed), counts.loansSkipped));
    return out;
}

// The order is fixed: cards, cuts, characters, what found no field, then skipped and blank rows.
// target.layout must be set, as the fields are looked up in it without a test.
QStringList lines(const ImportCounts& counts, const ImportTarget& target, const Source& source, bool after)
{
    QStringList out;
    if (after)
        out << QStringLiteral("Schede create: %1.").arg(counts.cards);
    else
        out << QStringLiteral("Schede che saranno create: %1.").arg(counts.cards);

    QStringList cut;
    // Fields come in the target's order while cuts is indexed by layout field, hence the lookup.
    // The size test covers counts whose cuts were never sized, as in a default ImportCounts. Three
    // cuts in a field of 40 characters read "  Titolo film (40 caratteri): 3 valori".
    for (const ImportField& field : target.fields) {
        const int f = target.layout->indexOf(field.field);
        if (f >= 0 && size_t(f) < counts.cuts.size() && counts.cuts[size_t(f)] > 0)
            cut << QStringLiteral("  %1 (%2 caratteri): %3")
                       .arg(field.label)
                       .arg(target.layout->capacity(f))
                       .arg(values(counts.cuts[size_t(f)]));
    }
    // Unlike the paragraphs below, this one is written even when there is nothing to count.
    if (cut.isEmpty()) {
        out << QStringLiteral("Nessun valore supera la lunghezza del suo campo.");
    } else {
        out << (after ? QStringLiteral("Valori tagliati alla lunghezza massima del loro campo:")
                      : QStringLiteral("Valori che saranno tagliati alla lunghezza massima del loro campo:"));
        out << cut;
    }

    if (!counts.folded.empty())
        out << QStringLiteral("Lettere assenti dalla tabella di caratteri, sostituite dalla lettera senza accento: ")
                   + characters(counts.folded) + QLatin1Char('.');
    if (!counts.replaced.empty())
        out << QStringLiteral("Caratteri assenti dalla tabella di caratteri, sostituiti da «?»: ")
                   + characters(counts.replaced) + QLatin1Char('.');

    if (!source.mapping)
        out << catalogueLines(counts, source.othersToNotes, after);
    // A default mapping stands in for a catalogue, so the code below reads headers and options
    // without a null test. The reference binds to one of the two objects without a copy, so
    // `empty` has to live as long as it does.
    const ColumnMapping empty;
    const ColumnMapping& mapping = source.mapping ? *source.mapping : empty;
    QStringList unmapped;
    for (const int c : mapping.unmappedColumns()) {
        // The index may lie past the end of the headers, or the header may be blank. Both cases
        // get a name counted from one: index 4 becomes «Colonna 5».
        const QString header = c < int(mapping.headers.size()) ? mapping.headers.at(c).trimmed() : QString();
        unmapped << quoted(header.isEmpty() ? QStringLiteral("Colonna %1").arg(c + 1) : header);
    }
    if (!unmapped.isEmpty()) {
        if (mapping.unmappedToNotes)
            out << QStringLiteral("Colonne senza un campo, riportate nelle note come «Nome colonna: valore»: ")
                       + unmapped.join(QStringLiteral(", ")) + QLatin1Char('.');
        else
            out << QStringLiteral("Colonne senza un campo, non importate: ") + unmapped.join(QStringLiteral(", "))
                       + QLatin1Char('.');
    }
    if (counts.extraCells > 0)
        out << QStringLiteral("Celle oltre l'ultima colonna dell'intestazione: %1.").arg(counts.extraCells);
    // These totals are for a table alone; a catalogue's values are already counted field by field
    // in catalogueLines().
    if (source.mapping && counts.notesValues > 0)
        out << QStringLiteral("  Valori riportati nelle note: %1.").arg(counts.notesValues);
    if (source.mapping && counts.droppedValues > 0)
        out << QStringLiteral("  Valori non importati: %1.").arg(counts.droppedValues);

    if (counts.skipped > 0) {
        QStringList rows;
        // skippedRows is a capped list and `skipped` the true total, so the remainder is taken
        // from the latter: 250 skipped rows give thirty numbers and " e altre 220".
        for (const qint64 row : counts.skippedRows.mid(0, maxNamed))
            rows << QString::number(row);
        QString named = rows.join(QStringLiteral(", "));
        if (counts.skipped > rows.size())
            named += QStringLiteral(" e altre %1").arg(counts.skipped - rows.size());
        if (!source.mapping)
            out << (after
                        ? QStringLiteral("Film saltati perché senza titolo: %1 (numeri %2 nel catalogo).")
                        : QStringLiteral("Film che saranno saltati perché senza titolo: %1 (numeri %2 nel catalogo)."))
                       .arg(counts.skipped)
                       .arg(named);
        else
            out << (after ? QStringLiteral("Righe saltate perché senza titolo: %1 (righe %2).")
                          : QStringLiteral("Righe che saranno saltate perché senza titolo: %1 (righe %2)."))
                       .arg(counts.skipped)
                       .arg(named);
    }
    if (counts.blankRows > 0)
        out << QStringLiteral("Righe vuote, senza alcun valore: %1.").arg(counts.blankRows);
    return out;
}

} // namespace

// The switch has no default: a kind without a case of its own reaches the last return and gives an
// empty text, just as None does. A new kind therefore needs its message here.
QString faultText(const SourceFault& fault, const QString& fileName)
{
    const QString file = quoted(fileName);
    switch (fault.kind) {
    case SourceFault::Kind::None:
        return {};
    case SourceFault::Kind::CannotOpen:
        return QStringLiteral("Attenzione: non è possibile leggere il file %1.").arg(file)
               + (fault.detail.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + fault.detail);
    case SourceFault::Kind::NotATable:
        return QStringLiteral(
                   "Attenzione: il file %1 non è un foglio di calcolo che il programma sappia leggere.\r\n\r\n"
                   "Salvare il foglio di calcolo in formato CSV (.csv) oppure Excel (.xlsx) e importare "
                   "quel file.")
            .arg(file);
    case SourceFault::Kind::OwnHtmlExport:
        return QStringLiteral("Attenzione: il file %1 è un'esportazione in formato .xls, che non può essere riletta "
                              "esattamente.\r\n\r\n"
                              "Esportare di nuovo la collezione con Salva come... in formato CSV (.csv) oppure Excel "
                              "(.xlsx) e importare quel file.")
            .arg(file);
    case SourceFault::Kind::Empty:
        return QStringLiteral("Attenzione: il file %1 è vuoto: non contiene nemmeno la riga con i nomi delle colonne.")
            .arg(file);
    case SourceFault::Kind::UnclosedQuote:
        // Both values go in with one arg() call, so a file name containing "%2" is not filled in
        // with the line number. That overload takes strings, hence the conversion.
        return QStringLiteral("Attenzione: il file %1 è danneggiato: le virgolette aperte alla riga %2 non vengono "
                              "mai chiuse.\r\n\r\nNon è stato importato nulla.")
            .arg(file, QString::number(fault.line));
    case SourceFault::Kind::DamagedZip:
        // The optional texts here and in the cases below bring their own leading blank or
        // punctuation, so the sentence still reads well when they are empty.
        return QStringLiteral("Attenzione: il file %1 è danneggiato: l'archivio compresso è incompleto o illeggibile%2."
                              "\r\n\r\nNon è stato importato nulla.")
            .arg(file, fault.detail.isEmpty() ? QString() : QStringLiteral(" (") + fault.detail + QLatin1Char(')'));
    case SourceFault::Kind::NoSheet:
        return QStringLiteral("Attenzione: il file %1 non contiene nessun foglio di lavoro.").arg(file);
    case SourceFault::Kind::XmlError: {
        // Sheet «Film» and cell C12 give "è danneggiato: errore nel foglio «Film», cella C12."
        const QString place = placeInSheet(fault);
        return QStringLiteral("Attenzione: il file %1 è danneggiato%2.\r\n\r\nNon è stato importato nulla.")
            .arg(file, place.isEmpty() ? QString() : QStringLiteral(": errore ") + place);
    }
    case SourceFault::Kind::NotFilms:
        return QStringLiteral("Attenzione: il file %1 è un catalogo, ma non di film%2.\r\n\r\n"
                              "Si possono importare solo cataloghi di film.")
            .arg(file, fault.detail.isEmpty() ? QString()
                                              : QStringLiteral(" (tipo ") + quoted(fault.detail) + QLatin1Char(')'));
    case SourceFault::Kind::TooLarge: {
        const QString place = placeInSheet(fault);
        return QStringLiteral("Attenzione: il file %1 contiene%2 un valore troppo grande per essere importato.\r\n\r\n"
                              "Non è stato importato nulla.")
            .arg(file, place.isEmpty() ? QString() : QLatin1Char(' ') + place);
    }
    }
    return {};
}

QString catalogueFaultText(const SourceFault& fault, const QString& fileName)
{
    const QString file = quoted(fileName);
    const QString where = fault.line > 0 ? QStringLiteral(" alla riga %1").arg(fault.line) : QString();
    const QString of = fault.sheet.isEmpty() ? QString() : QStringLiteral(" di ") + quoted(fault.sheet);
    switch (fault.kind) {
    case SourceFault::Kind::XmlError:
        return QStringLiteral("Attenzione: il file %1 è danneggiato: errore%2%3.\r\n\r\nNon è stato importato nulla.")
            .arg(file, where, of);
    case SourceFault::Kind::TooLarge:
        return QStringLiteral(
                   "Attenzione: il file %1 contiene%2%3 un valore troppo grande per essere importato.\r\n\r\n"
                   "Non è stato importato nulla.")
            .arg(file, where, of);
    case SourceFault::Kind::Empty:
        return QStringLiteral("Attenzione: il file %1 è vuoto.").arg(file);
    case SourceFault::Kind::NotATable:
        return QStringLiteral("Attenzione: il file %1 non è un catalogo di Tellico, GCstar o Ant Movie Catalog che il "
                              "programma sappia leggere.")
            .arg(file);
    // Kinds that read the same for a table and a catalogue, such as a file that cannot be opened,
    // a damaged zip or a catalogue not of films.
    default:
        return faultText(fault, fileName);
    }
}

QStringList summaryLines(const ImportCounts& counts, const ImportTarget& target, const ColumnMapping& mapping)
{
    return lines(counts, target, {&mapping, true}, false);
}

// Takes the same path as summaryLines() in the past tense, so the counts have to come from the
// pass that wrote the cards, not from planImport().
QStringList reportLines(const ImportCounts& counts, const ImportTarget& target, const ColumnMapping& mapping)
{
    return lines(counts, target, {&mapping, true}, true);
}

QStringList catalogueSummaryLines(const ImportCounts& counts, const ImportTarget& target, bool othersToNotes)
{
    // The null mapping is what makes lines() treat the counts as a catalogue's.
    return lines(counts, target, {nullptr, othersToNotes}, false);
}

// othersToNotes must be the option the pass ran with: it decides whether the fields are said to be
// in the notes or left out.
QStringList catalogueReportLines(const ImportCounts& counts, const ImportTarget& target, bool othersToNotes)
{
    return lines(counts, target, {nullptr, othersToNotes}, true);
}

QString importedText(qint64 cards, const QString& collection)
{
    if (cards == 1)
        return QStringLiteral("È stata importata 1 scheda nella collezione «%1».").arg(collection);
    // Zero also takes this plural form. The count goes in before the name, so a percent sign in
    // the collection's name is left as it is.
    return QStringLiteral("Sono state importate %1 schede nella collezione «%2».").arg(cards).arg(collection);
}

QString notImportedText() { return QStringLiteral("non importare"); }

} // namespace exchange
