// The import from the command line, run as the real executable without a
// display: a spreadsheet becomes a new DVD collection and the report is
// written out; a refused name, an existing collection, a sheet without the
// film's title, a damaged file or a folder another program holds write nothing.
#include "dvd/DvdImport.h"
#include "exchange/CatalogueImport.h"
#include "exchange/ColumnMapping.h"
#include "exchange/ImportPlan.h"
#include "exchange/ImportTexts.h"
#include "exchange/TableSource.h"
#include "storage/CardLayouts.h"
#include "storage/Catalogue.h"
#include "storage/Loans.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordLayout.h"
#include "support/ConsoleLines.h"
#include "support/LockHolder.h"
#include "support/ProgramRuns.h"
#include "support/TemporaryProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using testsupport::bytesOf;
using testsupport::put;
using testsupport::Run;

// Every file below `folder` with its bytes, hidden ones too, but the folder's
// lock, which a run that claims the folder leaves.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName() != storage::folderLockName)
            files.insert(QDir(folder).relativeFilePath(path), bytesOf(path));
    }
    return files;
}

// The program built beside the tests, run as a job without a display runs it.
Run runLumivo(const QStringList& args)
{
    return testsupport::runProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lumivo")),
                                   args);
}

// Two films of a collector's own sheet: its headers name three fields, and
// "Formato" names none, so its values go to the notes.
const QByteArray filmSheet = "Titolo,Regia,Anno,Formato\n"
                             "Roma città aperta,Roberto Rossellini,1945,DVD\n"
                             "\"Ladri di biciclette, il film\",Vittorio De Sica,1948,Blu-ray\n";

// The creation window's words, as the command line writes them.
const QString nameExists =
    QStringLiteral("Attenzione: una collezione di DVD con il nome indicato già esiste.\n\n"
                   "Inserire un nome diverso oppure, se si desidera aprire la collezione di DVD già creata, "
                   "premere il pulsante Apri collezione esistente.");

} // namespace

class TestImportCommand : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString folder_; // the program folder of each test, emptied before it
    QString sheet_; // filmSheet, outside the program folder

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY2(QFileInfo::exists(QDir(QCoreApplication::applicationDirPath()).filePath("lumivo"))
                     || QFileInfo::exists(QDir(QCoreApplication::applicationDirPath()).filePath("lumivo.exe")),
                 "the program is built beside the tests");
        sheet_ = dir_.filePath("fogli/Film.csv");
        QVERIFY(put(sheet_, filmSheet));
    }

    void init()
    {
        folder_ = testing::emptyFolder(dir_.filePath("programma")) + "/";
        storage::setProgramFolder(folder_);
    }

    // The sheet becomes the collection: the report on standard output, the
    // records in the file, and the loans an earlier collection of that name
    // left are gone.
    void importsASheet()
    {
        const QString path = folder_ + "Neorealismo.dvd";
        const QStringList loans = storage::companionPaths(path);
        QVERIFY(!loans.isEmpty());
        for (const QString& leftover : loans)
            QVERIFY(put(leftover, "old loans"));

        const Run run = runLumivo({"--importa", sheet_, "--collezione", "  Neorealismo ", "--cartella", folder_});
        QVERIFY(run.finished);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.err, QString());

        // The report is the one the import window shows, from the counts of
        // the same table.
        const exchange::ImportTarget& target = dvd::dvdImportTarget();
        const exchange::ColumnMapping mapping =
            exchange::proposeMapping({"Titolo", "Regia", "Anno", "Formato"}, target);
        const exchange::PlanResult plan = exchange::planImport(sheet_, target, mapping);
        QVERIFY(!plan.fault.isFault());
        QCOMPARE(plan.counts.cards, qint64(2));
        QString report = QStringLiteral("Sono state importate 2 schede nella collezione «Neorealismo».\n");
        for (const QString& line : exchange::reportLines(plan.counts, target, mapping))
            report += line + '\n';
        QCOMPARE(run.out, testsupport::consoleLines(report));

        const storage::RecordLayout& layout = storage::dvdCardLayout();
        const QByteArray bytes = bytesOf(path);
        QCOMPARE(bytes.size(), 2 * layout.recordSize());
        // The title in the code page, at the record's start: its length, then its bytes.
        QCOMPARE(int(quint8(bytes.at(0))), 17);
        QCOMPARE(bytes.mid(1, 17), QByteArray("Roma citt\xe0 aperta"));
        const int year = layout.offset(layout.indexOf("txtAnno"));
        QCOMPARE(bytes.mid(layout.recordSize() + year, 5), QByteArray("\x04"
                                                                      "1948"));
        const storage::Record second = storage::Record::decode(layout, bytes.mid(layout.recordSize()));
        QCOMPARE(second.value("txtTitolo"), QStringLiteral("Ladri di biciclette, il film"));
        QCOMPARE(second.value("txtRegista"), QStringLiteral("Vittorio De Sica"));
        QVERIFY2(second.value("txtNote").contains("Formato: Blu-ray"), qPrintable(second.value("txtNote")));

        for (const QString& leftover : loans)
            QVERIFY2(!QFileInfo::exists(leftover), qPrintable(leftover));
        QCOMPARE(QDir(folder_).entryList(QDir::Files | QDir::Hidden).filter(storage::temporaryMarker), QStringList());
    }

    // A catalogue Tellico made: its report on standard output, its posters
    // as the cards' photos, its loans still out as open loans, and a photo an
    // earlier collection of the name left is gone.
    void importsACatalogue()
    {
        const QString tellico = QFINDTESTDATA("../exchange/data/tellico-peer/made-by-tellico.tc");
        const QString stale = folder_ + "Collezione_DVD/Da Tellico_Foto_5.jpg";
        QVERIFY(put(stale, "an earlier collection's photo"));

        const Run run = runLumivo({"--importa", tellico, "--collezione", "Da Tellico", "--cartella", folder_});
        QVERIFY(run.finished);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.err, QString());

        exchange::CatalogueRequest request;
        request.source = tellico;
        const exchange::ImportTarget& target = dvd::dvdImportTarget();
        const exchange::PlanResult plan = exchange::planCatalogue(request, target);
        QVERIFY(!plan.fault.isFault());
        QString report = QStringLiteral("Sono state importate 5 schede nella collezione «Da Tellico».\n");
        for (const QString& line : exchange::catalogueReportLines(plan.counts, target, true))
            report += line + '\n';
        QCOMPARE(run.out, testsupport::consoleLines(report));

        QCOMPARE(bytesOf(folder_ + "Da Tellico.dvd").size(), 5 * storage::dvdCardLayout().recordSize());
        for (int card = 1; card <= 4; ++card)
            QVERIFY(QFileInfo::exists(folder_ + QStringLiteral("Collezione_DVD/Da Tellico_Foto_%1.jpg").arg(card)));
        QVERIFY(!QFileInfo::exists(stale));
        QCOMPARE(storage::readLoans(folder_ + "Da Tellico.prestiti").loans.size(), 3);
        QVERIFY(!QFileInfo::exists(folder_ + storage::importJournalName));
    }

    // Each of these stops before the folder is claimed: nothing is written in
    // it, not even its lock. @sheet is the sheet of films, @untitled a sheet
    // without a title column.
    void refusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("err");
        const auto row = [](const char* name, const QStringList& args, const QString& err) {
            QTest::newRow(name) << args << err;
        };
        const auto naming = [](const QString& name) {
            return QStringList {"--importa", "@sheet", "--collezione", name, "--cartella", "@folder"};
        };
        row("existing collection, blanks around the name", naming("  Western "), nameExists);
        row("blank name", naming("   "),
            "Attenzione: per creare il nuovo archivio è necessario indicare il nome della nuova collezione di DVD.");
        row("refused character", naming("Western: classici"),
            "Attenzione: il nome di una collezione di DVD non può contenere i caratteri \" * / : < > ? \\ ° Ç Ñ ç ñ, "
            "né caratteri di controllo.");
        row("control character", naming("Western\tclassici"),
            "Attenzione: il nome di una collezione di DVD non può contenere i caratteri \" * / : < > ? \\ ° Ç Ñ ç ñ, "
            "né caratteri di controllo.");
        // 240 characters are allowed in the box, but the photo names would pass 255 bytes.
        row("name too long for its photos", naming(QString(240, 'a')),
            "Attenzione: il nome indicato è troppo lungo per i file delle foto della collezione.\n\n"
            "Indicare un nome più breve per la nuova collezione di DVD.");
        row("no title column", {"--importa", "@untitled", "--collezione", "Nuova", "--cartella", "@folder"},
            "Attenzione: nessuna colonna del file contiene il titolo del film.");
        row("no collection named", {"--importa", "@sheet", "--cartella", "@folder"},
            "indicare il nome della nuova collezione: --collezione NOME.");
        row("a name without an import", {"--collezione", "Nuova", "--cartella", "@folder"},
            "--collezione si usa solo con --importa FILE.");
        row("an import and a copy at once",
            {"--importa", "@sheet", "--collezione", "Nuova", "--copia-di-sicurezza", "@zip", "--cartella", "@folder"},
            "indicare una sola azione: --copia-di-sicurezza oppure --importa.");
        row("a catalogue of books", {"--importa", "@books", "--collezione", "Nuova", "--cartella", "@folder"},
            "Attenzione: il file «libri.gcs» è un catalogo, ma non di film (tipo «GCbooks»).\n\n"
            "Si possono importare solo cataloghi di film.");
        row("folder not there", {"--importa", "@sheet", "--collezione", "Nuova", "--cartella", "@none"},
            "la cartella @none non esiste.");
    }

    void refusedBeforeAnythingIsWritten()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        const QByteArray western = QByteArray(storage::dvdCardLayout().recordSize(), 'w');
        QVERIFY(put(folder_ + "Western.dvd", western));
        const QString untitled = dir_.filePath("fogli/Senza titolo.csv");
        QVERIFY(put(untitled, "Regia;Anno\nSergio Leone;1966\n"));
        const QString books = dir_.filePath("fogli/libri.gcs");
        QVERIFY(put(books, "<?xml version=\"1.0\"?>\n<collection type=\"GCbooks\" items=\"1\">\n"
                           "<item id=\"1\" title=\"Il nome della rosa\"/>\n</collection>\n"));
        const QString none = dir_.filePath("nessuna");
        const auto fill = [&](QString text) {
            return text.replace("@sheet", sheet_)
                .replace("@untitled", untitled)
                .replace("@books", books)
                .replace("@folder", folder_)
                .replace("@none", none)
                .replace("@zip", dir_.filePath("copia.zip"));
        };
        for (QString& a : args)
            a = fill(a);
        const QStringList before = QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const Run run = runLumivo(args);
        QVERIFY(run.finished);
        QCOMPARE(run.err, testsupport::consoleLines("lumivo: " + fill(err) + "\n"));
        QCOMPARE(run.out, QString());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        QCOMPARE(bytesOf(folder_ + "Western.dvd"), western);
        QVERIFY(!QFileInfo::exists(none));
        QVERIFY(!QFileInfo::exists(dir_.filePath("copia.zip")));
    }

    // A quoted field that never ends stops the import where the reader finds
    // it: the fault and its line on standard error, no collection, no
    // temporary file, and the loans of an earlier collection still there.
    void damagedSheet()
    {
        const QString damaged = dir_.filePath("fogli/rotto.csv");
        QVERIFY(put(damaged, "Titolo,Regia\n"
                             "Roma città aperta,Roberto Rossellini\n"
                             "\"Ladri di biciclette,Vittorio De Sica\n"
                             "Umberto D.,Vittorio De Sica\n"));
        // The fault as the reader itself gives it.
        const exchange::OpenedTable table = exchange::openTable(damaged);
        QVERIFY(table.source);
        QStringList cells;
        while (table.source->next(cells)) {}
        const exchange::SourceFault fault = table.source->fault();
        QCOMPARE(fault.kind, exchange::SourceFault::Kind::UnclosedQuote);
        QCOMPARE(fault.line, qint64(3));

        for (const QString& leftover : storage::companionPaths(folder_ + "Neorealismo.dvd"))
            QVERIFY(put(leftover, "old loans"));
        const QMap<QString, QByteArray> before = snapshot(folder_);
        const Run run = runLumivo({"--importa", damaged, "--collezione", "Neorealismo", "--cartella", folder_});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        // The message box's line ends are the console's.
        QCOMPARE(run.err, testsupport::consoleLines(
                              "lumivo: " + exchange::faultText(fault, "rotto.csv").remove(QLatin1Char('\r')) + "\n"));
        QCOMPARE(run.out, QString());
        QCOMPARE(snapshot(folder_), before);
    }

    // An import writes into the catalogue: a folder another running program
    // holds is left to it.
    void folderHeldByAnotherProgram()
    {
        testsupport::LockHolder holder;
        const QString held = holder.holdFolder(folder_);
        QVERIFY2(held.isEmpty(), qPrintable(held));
        const QMap<QString, QByteArray> before = snapshot(folder_);
        const Run run = runLumivo({"--importa", sheet_, "--collezione", "Neorealismo", "--cartella", folder_});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, testsupport::consoleLines(
                              QStringLiteral("lumivo: il catalogo contenuto in %1 è già aperto in un'altra finestra di "
                                             "Lumivo: chiuderla prima di importare.\n")
                                  .arg(QDir::toNativeSeparators(folder_))));
        QCOMPARE(snapshot(folder_), before);
    }
};

QTEST_MAIN(TestImportCommand)
#include "test_import_command.moc"
