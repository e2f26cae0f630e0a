// The files of "Salva come..." read back by spreadsheet programs we did not
// write: each archive saved as a workbook, a CSV file and the HTML page, with
// values that a spreadsheet likes to reinterpret, then every cell read back
// by LibreOffice (headless) and Gnumeric's ssconvert, and the CSV by Python's
// csv module. Each reader runs once per test over all the files. Skipped where
// a reader is not installed, except under CI, where that fails.
#include "output/ExportWindow.h"
#include "output/core/ExportModel.h"
#include "output/test_export_fixture.h"
#include "storage/TextCodec.h"
#include "support/Csv.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace fixture;

namespace {

using Table = QList<QStringList>;

const QList<Kind> kinds = {Kind::Dvd, Kind::Actors, Kind::Directors};

QString baseOf(Kind kind)
{
    return kind == Kind::Dvd      ? QStringLiteral("dvd")
           : kind == Kind::Actors ? QStringLiteral("attori")
                                  : QStringLiteral("registi");
}

// Values a spreadsheet program likes to take for something else.
QStringList trickyValues()
{
    return {QStringLiteral("00123"),
            QStringLiteral("=1+1"),
            QStringLiteral("1/2"),
            QStringLiteral("50%"),
            QStringLiteral("1e5"),
            QStringLiteral("12/03/2001"),
            QStringLiteral("<b>x</b>"),
            QStringLiteral("Tom &amp; Jerry"),
            QStringLiteral("a   b  c d"),
            QStringLiteral("\u20ac 9,90"),
            QStringLiteral("\u201cvirgolette\u201d \u2018curve\u2019"),
            QStringLiteral("Citt\u00e0 perch\u00e9 \u00c8 cos\u00ec"),
            QStringLiteral("Il \"Padrino\"; l'altro"),
            QString(),
            QStringLiteral("-12")};
}

QString longValue()
{
    QString v;
    for (int i = 0; v.size() < 250; ++i)
        v += QStringLiteral("parola%1 ").arg(i);
    return v.left(249) + QLatin1Char('Z');
}

const QString editedValue = QStringLiteral("0042  modificata");

// The cards of an archive, and the table every reader must give back: the
// header row, then each card's fields as stored (cut to the field, trimmed),
// with the one cell edited in the grid.
struct Case {
    QList<QMap<QString, QString>> cards;
    Table expected;
};

Case caseOf(Kind kind)
{
    const QStringList values = trickyValues();
    const QList<Column> columns = columnsOf(kind);
    const storage::RecordLayout& layout = layoutOf(kind);
    Case c;
    QStringList header;
    for (const Column& column : columns)
        header.append(storage::fromCodePage(QByteArray(column.header)));
    c.expected.append(header);
    for (int k = 0; k < 3; ++k) {
        QMap<QString, QString> card;
        QStringList row;
        for (int i = 0; i < columns.size(); ++i) {
            const QString field = QString::fromLatin1(columns.at(i).field);
            const int capacity = layout.capacity(layout.indexOf(field));
            QString value = values.at((k * 7 + i) % values.size());
            if (capacity >= 250 && (k + i) % 4 == 0)
                value = longValue();
            card.insert(field, value);
            row.append(storage::trimmed(storage::fromCodePage(storage::toCodePage(value, capacity))));
        }
        c.cards.append(card);
        c.expected.append(row);
    }
    c.expected[1].last() = editedValue;
    return c;
}

Table readCsv(const QString& path, QChar separator = u',')
{
    QString text = QString::fromUtf8(fileBytes(path));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    Table rows = testing::parseCsv(text, separator);
    // Readers may leave out trailing empty cells.
    for (QStringList& row : rows)
        while (row.size() < 25)
            row.append(QString());
    return rows;
}

Table padded(Table table)
{
    for (QStringList& row : table)
        while (row.size() < 25)
            row.append(QString());
    return table;
}

// The number of cells of `got` equal to those of `expected`, and the first that differs.
int equalCells(const Table& expected, const Table& got, QString* firstDifference)
{
    int equal = 0;
    for (int r = 0; r < expected.size(); ++r)
        for (int c = 0; c < expected.at(r).size(); ++c) {
            const QString g = r < got.size() && c < got.at(r).size() ? got.at(r).at(c) : QStringLiteral("<none>");
            if (g == expected.at(r).at(c))
                ++equal;
            else if (firstDifference && firstDifference->isEmpty())
                *firstDifference = QStringLiteral("row %1 column %2: got \"%3\", expected \"%4\"")
                                       .arg(r)
                                       .arg(c)
                                       .arg(g, expected.at(r).at(c));
        }
    return equal;
}

int cellCount(const Table& table)
{
    int n = 0;
    for (const QStringList& row : table)
        n += int(row.size());
    return n;
}

// The script that lists what the readers gave, beside this file.
QString readbackScript()
{
    // The compiler may name this file relative to the build folder, which holds bin/.
    const QFileInfo source(QStringLiteral(__FILE__));
    const QDir folder =
        source.isAbsolute()
            ? source.dir()
            : QDir(QCoreApplication::applicationDirPath() + "/../" + QFileInfo(QStringLiteral(__FILE__)).path());
    return folder.absoluteFilePath(QStringLiteral("sheet_readback.py"));
}

bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    const bool ok = p.waitForFinished(110000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    const QByteArray out = p.readAll();
    if (output)
        *output = out;
    if (!ok)
        qWarning("%s failed: %s", qPrintable(program), out.constData());
    return ok;
}

} // namespace

// A reader the calling test needs is missing: the test is skipped, but under
// CI, where every reader is installed, it fails.
#define missingReader(why)                                                                                             \
    do {                                                                                                               \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                                       \
            QFAIL(why);                                                                                                \
        QSKIP(why);                                                                                                    \
    } while (false)

// Stops the calling test where a reader it needs is missing.
#define requireReaders(gnumericToo)                                                                                    \
    do {                                                                                                               \
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())                                       \
            missingReader("LibreOffice (soffice) is not installed");                                                   \
        if ((gnumericToo) && QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty())                    \
            missingReader("Gnumeric (ssconvert) is not installed");                                                    \
        if ((gnumericToo) && QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())                      \
            missingReader("python3 is not installed");                                                                 \
    } while (false)

class TestExportReaders : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QString saved_; // the files written through "Salva come..."
    QMap<Kind, Case> cases_;

    QString savedFile(Kind kind, const char* suffix) const { return saved_ + "/" + baseOf(kind) + suffix; }

    // One LibreOffice run converting every file to CSV (comma, quote, UTF-8)
    // into `outDir`; `inFilter` forces the import filter when not empty.
    bool convertWithLibreOffice(const QStringList& files, const QString& outDir, const QString& inFilter = {})
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        QTemporaryDir profile;
        QStringList args = {"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless"};
        if (!inFilter.isEmpty())
            args << "--infilter=" + inFilter;
        args << "--convert-to"
             << "csv:Text - txt - csv (StarCalc):44,34,76"
             << "--outdir" << outDir;
        return run(soffice, args + files);
    }

    // One ssconvert run: the files merged into one Gnumeric workbook, a sheet
    // per file in order, whose cells Python then lists. A cell that Gnumeric
    // took for anything but a string (a number, a date, a formula) is marked,
    // so that it never equals the text it came from.
    QMap<QString, Table> convertWithGnumeric(const QStringList& files, const QString& outDir)
    {
        const QString ssconvert = QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        QDir().mkpath(outDir);
        const QString merged = outDir + QStringLiteral("/merged.gnumeric");
        QByteArray out;
        if (!run(ssconvert, QStringList {"--merge-to=" + merged} + files)
            || !run(python, {readbackScript(), "gnumeric", merged}, &out))
            return {};
        const QJsonArray sheets = QJsonDocument::fromJson(out).array();
        QMap<QString, Table> tables;
        for (int n = 0; n < files.size() && n < sheets.size(); ++n) {
            Table table;
            for (const QJsonValue& row : sheets.at(n).toArray()) {
                QStringList cells;
                for (const QJsonValue& cell : row.toArray())
                    cells.append(cell.toString());
                table.append(cells);
            }
            tables.insert(files.at(n), table);
        }
        return tables;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        // LUMIVO_SHOT_DIR keeps the saved files for a look in a spreadsheet program.
        if (qEnvironmentVariableIsSet("LUMIVO_SHOT_DIR")) {
            folder_.setAutoRemove(false);
            qInfo("files kept in %s", qPrintable(folder_.path()));
        }
        // The save dialog's last folder goes to the settings: keep them here.
        qputenv("XDG_CONFIG_HOME", folder_.filePath("config").toLocal8Bit());
        storage::setProgramFolder(folder_.filePath("program"));
        QDir().mkpath(folder_.filePath("program"));
        saved_ = folder_.filePath("salvati");
        QDir().mkpath(saved_);

        for (Kind kind : kinds) {
            const Case c = caseOf(kind);
            cases_.insert(kind, c);
            const storage::Archive archive = archiveOf(kind);
            writeArchive(archive, c.cards);

            testing::ScriptedMessages messages;
            testing::ScriptedFileDialogs files;
            for (const char* suffix : {".xlsx", ".csv", ".xls"}) {
                files.answerNext(savedFile(kind, suffix));
                messages.answerNext(ui::Answer::No); // not opened
            }
            withWindow(kind, archive, [&](QDialog& dialog) {
                auto* window = qobject_cast<output::ExportWindow*>(&dialog);
                QVERIFY(window);
                output::ExportModel* model = window->model();
                QVERIFY(model->setData(model->index(0, model->columnCount() - 1), editedValue));
                // LUMIVO_SHOT_DIR also gets a picture of the window, the new button's hint showing.
                const QString shots = qEnvironmentVariable("LUMIVO_SHOT_DIR");
                if (kind == Kind::Dvd && !shots.isEmpty()) {
                    QTest::mouseMove(child<ui::PictureButton>(dialog, "cmdSalvaCome"));
                    QApplication::processEvents();
                    dialog.grab().save(shots + "/export_window.png");
                }
                for (int i = 0; i < 3; ++i)
                    click(dialog, "cmdSalvaCome");
            });
            // No question before the dialog, and "open it now?" after each file.
            QCOMPARE(messages.count(), 3);
            for (const ui::MessageRequest& asked : messages.asked())
                QCOMPARE(asked.text, output::ExportWindow::askOpen);
            QCOMPARE(files.asked().size(), 3);
            const ui::FileDialogRequest& first = files.asked().first();
            QCOMPARE(first.kind, ui::FileDialogRequest::Kind::Save);
            QCOMPARE(first.proposedName, QFileInfo(archive.path).completeBaseName() + ".xlsx");
            for (const char* mask : {"*.xlsx", "*.csv", "*.xls"})
                QVERIFY(first.filter.contains(QLatin1String(mask)));
            // The folder chosen is where the dialog opens next time.
            QCOMPARE(QDir(files.asked().last().directory), QDir(saved_));
        }
        // Nothing but the nine files is left beside them: no work file of the
        // workbook library, no temporary file of the save.
        QStringList expected;
        for (Kind kind : kinds)
            for (const char* suffix : {".csv", ".xls", ".xlsx"})
                expected.append(baseOf(kind) + suffix);
        expected.sort();
        QCOMPARE(QDir(saved_).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
    }

    void workbookReadExactlyByLibreOfficeAndGnumeric()
    {
        QStringList files;
        for (Kind kind : kinds)
            files.append(savedFile(kind, ".xlsx"));
        requireReaders(true);
        const QString lo = folder_.filePath("lo_xlsx");
        QVERIFY(convertWithLibreOffice(files, lo));
        const QMap<QString, Table> gnumeric = convertWithGnumeric(files, folder_.filePath("gn_xlsx"));
        QCOMPARE(gnumeric.size(), files.size());
        for (Kind kind : kinds) {
            const Table expected = padded(cases_.value(kind).expected);
            QString difference;
            QCOMPARE(equalCells(expected, readCsv(lo + "/" + baseOf(kind) + ".csv"), &difference), cellCount(expected));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
            QCOMPARE(equalCells(expected, gnumeric.value(savedFile(kind, ".xlsx")), &difference), cellCount(expected));
            QVERIFY2(difference.isEmpty(), qPrintable("Gnumeric: " + difference));
        }
    }

    // A tab in a stored title (from a foreign or damaged file) reaches the
    // workbook as a space: a sheet's cell holds no control character.
    void aTabInATitleIsReadBackAsASpace()
    {
        const storage::Archive archive = archiveOf(Kind::Dvd, QStringLiteral("Tabulazioni"));
        writeArchive(archive, {{{"txtTitolo", "Sentieri\tselvaggi"}, {"txtRegista", "John Ford"}}});
        const QString folder = folder_.filePath("tab");
        QDir().mkpath(folder);
        const QString file = folder + "/tabulazioni.xlsx";
        testing::ScriptedMessages messages;
        testing::ScriptedFileDialogs files;
        files.answerNext(file);
        messages.answerNext(ui::Answer::No); // not opened
        withWindow(Kind::Dvd, archive, [](QDialog& dialog) { click(dialog, "cmdSalvaCome"); });
        QVERIFY(QFileInfo::exists(file));

        requireReaders(false);
        const QString lo = folder_.filePath("lo_tab");
        QVERIFY(convertWithLibreOffice({file}, lo));
        const Table read = readCsv(lo + "/tabulazioni.csv");
        QCOMPARE(read.value(1).value(0), QStringLiteral("Sentieri selvaggi"));
        QCOMPARE(read.value(1).value(1), QStringLiteral("John Ford"));
    }

    // What the workbook says about its sheet beyond the cells: its name, the
    // cells' text type, the bold header, the frozen header row, the filter and
    // the column widths.
    void workbookSheetLayout()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            missingReader("python3 is not installed");
        QByteArray out;
        QVERIFY(run(python, {readbackScript(), "layout", savedFile(Kind::Dvd, ".xlsx")}, &out));
        const QJsonObject o = QJsonDocument::fromJson(out).object();
        QCOMPARE(o.value("name").toString(), QStringLiteral("Collezione DVD"));
        QVERIFY(o.value("pane").toBool());
        QCOMPARE(o.value("filter").toString(), QStringLiteral("A1:T4"));
        QCOMPARE(o.value("types").toArray(), QJsonArray({"inlineStr"}));
        QVERIFY(o.value("bold").toBool());
        // Every cell, header included, carries the text format.
        QCOMPARE(o.value("cellFormats").toArray(), QJsonArray({"@"}));
        QCOMPARE(o.value("unstyledCells").toInt(), 0);
        // Widths in characters for the file's pixel widths: the wider column is wider.
        const QJsonArray widths = o.value("widths").toArray();
        QCOMPARE(widths.size(), 20);
        const QList<Column> columns = columnsOf(Kind::Dvd);
        for (int i = 0; i < columns.size(); ++i)
            QVERIFY2(qAbs(widths.at(i).toDouble() * 7 + 5 - columns.at(i).width) <= 7,
                     qPrintable(QString::number(widths.at(i).toDouble())));
    }

    void csvReadExactlyAsTextByLibreOfficeAndPython()
    {
        // The bytes themselves: a byte-order mark, ';', CR LF, every field quoted.
        const QByteArray bytes = fileBytes(savedFile(Kind::Dvd, ".csv"));
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF\"Titolo film\";\"Regista\";"));
        QCOMPARE(bytes.count("\r\n"), 4);
        QVERIFY(bytes.endsWith("\"\r\n"));
        QVERIFY(bytes.contains("\"Il \"\"Padrino\"\"; l'altro\""));

        QStringList files;
        for (Kind kind : kinds)
            files.append(savedFile(kind, ".csv"));
        // Every column imported as text: a CSV carries no types.
        QStringList columnsAsText;
        for (int c = 1; c <= 25; ++c)
            columnsAsText << QString::number(c) << QStringLiteral("2");
        requireReaders(false);
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            missingReader("python3 is not installed");
        const QString lo = folder_.filePath("lo_csv");
        QVERIFY(convertWithLibreOffice(files, lo, "CSV:59,34,76,1," + columnsAsText.join('/')));
        QByteArray out;
        QVERIFY(run(python, QStringList {readbackScript(), "csv"} + files, &out));
        const QJsonArray byPython = QJsonDocument::fromJson(out).array();
        QCOMPARE(byPython.size(), 3);

        for (int k = 0; k < kinds.size(); ++k) {
            const Table expected = padded(cases_.value(kinds.at(k)).expected);
            QString difference;
            QCOMPARE(equalCells(expected, readCsv(lo + "/" + baseOf(kinds.at(k)) + ".csv"), &difference),
                     cellCount(expected));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
            Table readByPython;
            for (const QJsonValue& row : byPython.at(k).toArray()) {
                QStringList cells;
                for (const QJsonValue& cell : row.toArray())
                    cells.append(cell.toString());
                readByPython.append(cells);
            }
            // Python gives every field, none left out.
            QCOMPARE(readByPython, cases_.value(kinds.at(k)).expected);
        }
    }

    // The HTML page: every cell exactly in LibreOffice. Gnumeric's HTML import
    // ignores the text marks, so its figure is printed, not required.
    void htmlPageReadExactlyByLibreOffice()
    {
        QStringList files;
        for (Kind kind : kinds)
            files.append(savedFile(kind, ".xls"));
        requireReaders(false);
        const QString lo = folder_.filePath("lo_xls");
        QVERIFY(convertWithLibreOffice(files, lo));
        for (Kind kind : kinds) {
            const Table expected = padded(cases_.value(kind).expected);
            QString difference;
            QCOMPARE(equalCells(expected, readCsv(lo + "/" + baseOf(kind) + ".csv"), &difference), cellCount(expected));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
        if (QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            return;
        const QMap<QString, Table> gnumeric = convertWithGnumeric(files, folder_.filePath("gn_xls"));
        QCOMPARE(gnumeric.size(), files.size());
        int equal = 0, all = 0;
        for (Kind kind : kinds) {
            const Table expected = cases_.value(kind).expected; // the file's cells only
            QString difference;
            equal += equalCells(expected, gnumeric.value(savedFile(kind, ".xls")), &difference);
            all += cellCount(expected);
            if (!difference.isEmpty())
                qInfo("Gnumeric, %s.xls: first difference at %s", qPrintable(baseOf(kind)), qPrintable(difference));
        }
        qInfo("Gnumeric reads %d of %d cells of the HTML pages exactly", equal, all);
    }
};

QTEST_MAIN(TestExportReaders)
#include "test_export_readers.moc"
