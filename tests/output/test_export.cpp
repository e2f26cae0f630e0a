// The export windows driven through their real widgets: the exact bytes of the
// file for each kind of archive, the grid, edits in the grid, special texts,
// both questions and their answers, replacement and failure of the file.
#include "output/test_export_fixture.h"

#include "dvd/DvdDescriptor.h"
#include "output/ExportWindow.h"
#include "output/core/ExportModel.h"
#include "people/PersonDescriptors.h"
#include "storage/ArchiveMessages.h"
#include "support/FileSizeLimit.h"
#include "support/Links.h"
#include "support/Unprivileged.h"
#include "support/UnreadableFile.h"
#include "ui/StatusLine.h"

#include <QDirIterator>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>

#include <optional>

using namespace fixture;

namespace {

// Compared character for character with the first question of the window, so the CR LF pairs of
// its blank line count too.
const QString askExport = QStringLiteral(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di schede presenti in "
    "archivio.\r\n\r\nSi vuole esportare i dati adesso?");
const QString askOpen =
    QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il file di Excel?");
// The breaks here run LF CR LF CR, unlike the CR LF CR LF of the two questions above. The
// comparison is exact, so evening them out would fail the failure tests.
const QString failed = QStringLiteral(
    "Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi che il file di Excel non sia già "
    "aperto.");

// The text of field `index` on card n, cut to the field: "5.3".
QString numbered(Kind kind, int index, int n)
{
    // The cut keeps the expected text equal to what the field can hold: field 12 on card 3 gives
    // "12.3", and a capacity of 3 would leave "12.". A text shorter than the capacity stays whole.
    return QStringLiteral("%1.%2").arg(index).arg(n).left(layoutOf(kind).capacity(index));
}

// Card n: every field of the layout holds its number and n (the sex box too,
// which must not reach the file).
QMap<QString, QString> numberedCard(Kind kind, int n)
{
    QMap<QString, QString> card;
    const storage::RecordLayout& layout = layoutOf(kind);
    // The number in the text is the field's index in the layout, not its column in the file.
    // numberedRow looks up the same index, which is what makes card and expected row agree.
    for (int i = 0; i < layout.fieldCount(); ++i)
        card.insert(layout.name(i), numbered(kind, i, n));
    return card;
}

// The expected file row for numberedCard(kind, n). It walks the exported columns in file order and
// finds each field by name, so a column showing layout field 4 of card 2 expects "4.2" wherever it
// stands, and a column that reads the wrong field is caught. Digits and a dot are the whole text,
// so Latin-1 loses nothing.
QList<QByteArray> numberedRow(Kind kind, int n)
{
    QList<QByteArray> row;
    for (const Column& c : columnsOf(kind))
        row.append(numbered(kind, layoutOf(kind).indexOf(c.field), n).toLatin1());
    return row;
}

// Writes a field's bytes straight into card `position`, length byte and text as
// given: texts no editor would store (blanks around, line breaks).
void patchField(const storage::Archive& archive, int position, const char* field, const QByteArray& text)
{
    // ReadWrite keeps the cards already in the file; opening with WriteOnly alone would truncate
    // it.
    QFile f(archive.path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const storage::RecordLayout& layout = *archive.layout;
    // Positions count from 1, so card 1 starts at byte 0. With records of 100 bytes and a field at
    // offset 10, card 2 is patched at byte 110.
    QVERIFY(f.seek(qint64(position - 1) * layout.recordSize() + layout.offset(layout.indexOf(field))));
    // The length goes in one byte before the text, so "\t Noir \r\n" is written as a 9 followed by
    // nine bytes. Nothing is checked against the field's capacity: the caller must pass a text
    // that fits, or the bytes after the field are overwritten.
    f.write(char(text.size()) + text);
}

// A mouse move over a control, as the status line sees it.
void hover(QWidget* widget)
{
    // The event is built by hand with no button pressed and delivered at once by sendEvent, so the
    // caller can compare the status text on the very next line without moving the real pointer.
    const QPointF pos(2, 2);
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Shown in panInfo after the first accepted edit; gridEdits compares it.
const QString editsNote =
    QStringLiteral("Le modifiche apportate alla griglia valgono solo per il file esportato: l'archivio non cambia.");

// One empty text for each exported column, so that a test can fill single cells by their index in
// the file, as specialTexts does.
QList<QByteArray> emptyRow(Kind kind) { return QList<QByteArray>(columnsOf(kind).size()); }

QTableView* grid(QDialog& dialog) { return child<QTableView>(dialog, "grdRecords"); }

// Every file below `folder` with its bytes, hidden ones too.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), fileBytes(path));
    }
    return files;
}

QString refusalOf(const QString& path)
{
    return QStringLiteral("Attenzione: %1 è un file del catalogo di Lumivo e non può essere sostituito.\r\n\r\n"
                          "Scegliere un altro nome o un'altra cartella.")
        .arg(QDir::toNativeSeparators(path));
}

// The index of the grid column named `name` (the header's name role).
int columnNamed(QTableView* view, const QString& name)
{
    // The result is a column of the model, where the first exported column is 1 because column 0
    // holds the card's number. An unknown name gives -1, which fails the comparisons made with it.
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (view->model()->headerData(c, Qt::Horizontal, output::ExportModel::columnNameRole).toString() == name)
            return c;
    return -1;
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder_;
    QTemporaryDir config_;

    // The collection "Western" with a card and its photo, and the actor archive.
    storage::Archive layWestern()
    {
        const storage::Archive western = archiveOf(Kind::Dvd, "Western");
        writeArchive(western, {numberedCard(Kind::Dvd, 1)});
        writeArchive(archiveOf(Kind::Actors), {numberedCard(Kind::Actors, 1)});
        QDir().mkpath(storage::programPath("Collezione_DVD"));
        QFile photo(storage::programPath("Collezione_DVD/Western_Foto_1.jpg"));
        if (photo.open(QIODevice::WriteOnly))
            photo.write("jpeg");
        return western;
    }

private slots:
    void initTestCase()
    {
        // The user's settings point here: nothing may be written to them.
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    }

    // Qt Test calls this before every test function and again for each data row, so no row finds a
    // file exported by an earlier one. Checks such as the missing file in answers depend on that.
    void init()
    {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        storage::setProgramFolder(folder_->path());
    }

    // These rows also serve windowAndGrid, emptyArchive and gridColumnsMatchTheDesignTable. The
    // column name must stay "kind", because QFETCH finds the value by the name of the variable.
    void exactBytes_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("DVD") << Kind::Dvd;
        QTest::newRow("attori") << Kind::Actors;
        QTest::newRow("registi") << Kind::Directors;
    }

    // Two filled cards around one with every field empty.
    void exactBytes()
    {
        QFETCH(Kind, kind);
        const storage::Archive archive = archiveOf(kind);
        writeArchive(archive, {numberedCard(kind, 1), {}, numberedCard(kind, 3)});

        testing::ScriptedMessages messages;
        // Yes starts the export and No declines to open the finished file. Both are queued before
        // the window runs.
        messages.answerNext(ui::Answer::Yes);
        messages.answerNext(ui::Answer::No);
        testing::ScriptedDialogs names;
        exportOnce(kind, archive);

        const QByteArray bytes = fileBytes(outputFileOf(kind));
        COMPARE_FILE(bytes, expectedFile(kind, {numberedRow(kind, 1), emptyRow(kind), numberedRow(kind, 3)}));
        // The whole table is a single line, so a break found anywhere comes either from the markup
        // or from a card's text.
        QVERIFY(!bytes.contains('\r') && !bytes.contains('\n'));
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.asked().at(0).text, askExport);
        QCOMPARE(messages.asked().at(0).kind, ui::MessageKind::Confirmation);
        QCOMPARE(messages.asked().at(1).text, askOpen);
        QCOMPARE(messages.asked().at(1).kind, ui::MessageKind::Confirmation);
    }

    void windowAndGrid_data() { exactBytes_data(); }

    void windowAndGrid()
    {
        QFETCH(Kind, kind);
        const storage::Archive archive = archiveOf(kind);
        writeArchive(archive, {numberedCard(kind, 1), {}, numberedCard(kind, 3)});
        const output::ExportDescriptor& d = descriptorOf(kind);
        // The blank at the start belongs to the title and is compared with it.
        const char* caption = kind == Kind::Dvd      ? " Esporta archivio DVD in Microsoft Excel"
                              : kind == Kind::Actors ? " Esporta archivio attori in Microsoft Excel"
                                                     : " Esporta archivio registi in Microsoft Excel";
        // Also the file name of the picture saved below.
        const char* name = kind == Kind::Dvd      ? "TfrmExpDVD"
                           : kind == Kind::Actors ? "TfrmExpAnagrafica"
                                                  : "TfrmExpRegisti";

        withWindow(kind, archive, [&](QDialog& dialog) {
            QCOMPARE(dialog.objectName(), QString::fromLatin1(name));
            QCOMPARE(dialog.windowTitle(), QString::fromUtf8(caption));
            QTableView* view = grid(dialog);
            QVERIFY(view);
            QAbstractItemModel* m = view->model();
            QCOMPARE(m->rowCount(), 3);
            // One column more than the file has: the grid starts with the card's number, which is
            // not exported.
            QCOMPARE(m->columnCount(), columnsOf(kind).size() + 1);
            QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("N."));
            QCOMPARE(view->columnWidth(0), 60);
            QCOMPARE(view->verticalHeader()->defaultSectionSize(), 21);
            QVERIFY(view->alternatingRowColors());
            for (int r = 0; r < 3; ++r) {
                QCOMPARE(m->index(r, 0).data().toString(), QString::number(r + 1));
                QVERIFY(!(m->flags(m->index(r, 0)) & Qt::ItemIsEditable));
            }
            for (int c = 0; c < d.columns.size(); ++c) {
                const output::ExportColumn& col = d.columns.at(c);
                // Column c of the descriptor stands at c + 1 in the grid, after the number column.
                // The same shift applies to headers, widths, flags and cells below.
                QCOMPARE(columnNamed(view, col.name), c + 1);
                QCOMPARE(m->headerData(c + 1, Qt::Horizontal).toString(), col.header);
                QCOMPARE(view->columnWidth(c + 1), col.gridWidth);
                QCOMPARE(bool(m->flags(m->index(0, c + 1)) & Qt::ItemIsEditable), !col.readOnly);
                // Trimmed in the grid as in the file.
                QCOMPARE(m->index(0, c + 1).data().toString(), numbered(kind, layoutOf(kind).indexOf(col.field), 1));
                // Row 1 is the card written with no fields, so all its cells must be empty and not
                // repeat a neighbour's text.
                QCOMPARE(m->index(1, c + 1).data().toString(), QString());
            }
            // A few flags from the tables, so the descriptors cannot drift together with the grid.
            // LUMIVO_SHOT_DIR keeps a picture of the window for a look by eye.
            const QString shots = qEnvironmentVariable("LUMIVO_SHOT_DIR");
            // Without the variable nothing is saved. With it, a picture that cannot be written
            // fails the test, so the folder it names must exist already.
            if (!shots.isEmpty())
                QVERIFY(dialog.grab().save(shots + "/" + name + ".png"));
            // These names mark the edges of the editable columns. For DVDs colLingua is the last
            // read-only one and colOriginale follows it directly; for people colCodFisc is the
            // first editable one, while colEsperienze is still read-only near the end.
            const QString firstEditable = kind == Kind::Dvd ? "colOriginale" : "colCodFisc";
            const QString lastReadOnly = kind == Kind::Dvd ? "colLingua" : "colEsperienze";
            QVERIFY(m->flags(m->index(0, columnNamed(view, firstEditable))) & Qt::ItemIsEditable);
            QVERIFY(!(m->flags(m->index(0, columnNamed(view, lastReadOnly))) & Qt::ItemIsEditable));
        });
    }

    void statusLine()
    {
        const storage::Archive archive = archiveOf(Kind::Actors);
        withWindow(Kind::Actors, archive, [](QDialog& dialog) {
            auto* panInfo = child<QLabel>(dialog, "panInfo");
            QVERIFY(panInfo);
            QCOMPARE(panInfo->text(), QStringLiteral("Esportazione archivio in Microsoft Excel."));
            const QList<QPair<const char*, QString>> hints = {
                {"cmdEsporta", "Esporta l'archivio in formato Microsoft Excel."},
                {"cmdGuida", "Visualizza la pagina della guida sensibile al contesto."},
                {"cmdEsci", "Esci da questo ambiente di lavoro."},
            };
            // Each hint is followed by a move over the grid, which must empty the line. The check
            // in between shows that every hint was set by its own button and was not left over.
            // The move goes to the viewport because that is the widget which receives the mouse in
            // a table view.
            for (const auto& [name, hint] : hints) {
                hover(child<QWidget>(dialog, name));
                QCOMPARE(panInfo->text(), hint);
                hover(grid(dialog)->viewport());
                QCOMPARE(panInfo->text(), QString());
            }
            // Only the presence of these widgets is checked, and the name is printed when one is
            // missing.
            for (const char* background : {"panContainer", "shpSfondo", "shpInfo", "imgLogo", "icoHand"})
                QVERIFY2(child<QWidget>(dialog, background), background);
        });
    }

    void emptyArchive_data() { exactBytes_data(); }

    // A missing archive is an empty one: an empty grid and a table of the header
    // row only. Reading it creates nothing.
    void emptyArchive()
    {
        QFETCH(Kind, kind);
        const storage::Archive archive = archiveOf(kind);
        // The result is ignored on purpose: whether or not a file was there, none is left when the
        // window opens.
        QFile::remove(archive.path);
        testing::ScriptedMessages messages;
        messages.answerNext(ui::Answer::Yes);
        messages.answerNext(ui::Answer::No);
        withWindow(kind, archive, [](QDialog& dialog) {
            QCOMPARE(grid(dialog)->model()->rowCount(), 0);
            click(dialog, "cmdEsporta");
        });
        // Checked after both the grid and the export have gone through the missing archive, so
        // neither of them may create it.
        QVERIFY(!QFile::exists(archive.path));
        COMPARE_FILE(fileBytes(outputFileOf(kind)), expectedFile(kind, {}));
    }

    // Markup characters are escaped, the euro sign is its Windows-1252 byte, a
    // character outside the code page is one '?', and no line break of a
    // damaged record reaches the file.
    void specialTexts()
    {
        const storage::Archive archive = archiveOf(Kind::Dvd);
        writeArchive(archive, {{{"txtTitolo", "  A<B & C > D \u20ac 9,90  "},
                                {"txtRegista", "\u0141\u00f3d\u017a"},
                                {"txtNazione", "Citt\u00e0 \U0001F3AC!"},
                                {"txtAnno", "=1+1"},
                                {"txtEtichetta", "00123"},
                                {"txtNote", "riga uno\r\nriga due\tfine"}}});
        // This has to come after writeArchive, since it overwrites bytes inside a card that must
        // already be in the file.
        patchField(archive, 1, "txtGenere", "\t Noir \r\n");
        testing::ScriptedMessages messages;
        messages.answerNext(ui::Answer::Yes);
        messages.answerNext(ui::Answer::No);
        exportOnce(Kind::Dvd, archive);

        QList<QByteArray> row = emptyRow(Kind::Dvd);
        // The outer blanks are gone and the single blanks inside stay. The three markup characters
        // become entities, while the euro sign remains one byte.
        row[0] = "A&lt;B &amp; C &gt; D \x80 9,90";
        // Only the middle letter of the three accented ones exists in Windows-1252, as byte F3.
        // The literal is split because a "d" directly after \xf3 would be read as another hex
        // digit of the escape.
        row[1] = "?\xf3"
                 "d?";
        // The film symbol takes two UTF-16 units in a QString but must give one question mark, not
        // two.
        row[2] = "Citt\xe0 ?!";
        // Neither a leading equals sign nor the leading zeros of "00123" below are altered: the
        // cells carry the text as it was typed.
        row[3] = "=1+1";
        row[6] = "Noir";
        row[14] = "00123";
        // Carriage return and line feed turn into one blank each. The first stays a plain blank
        // and the second becomes &nbsp;, while the lone tab before "fine" gives just one plain
        // blank.
        row[19] = "riga uno &nbsp;riga due fine"; // CR LF: a run of two blanks
        const QByteArray bytes = fileBytes(outputFileOf(Kind::Dvd));
        COMPARE_FILE(bytes, expectedFile(Kind::Dvd, {row}));
        QVERIFY(!bytes.contains('\r') && !bytes.contains('\n'));
    }

    // An edit typed into an editable cell reaches the file, even when the cell is
    // still open as the export starts; the archive keeps its bytes.
    void gridEdits()
    {
        const storage::Archive archive = archiveOf(Kind::Dvd);
        writeArchive(archive, {numberedCard(Kind::Dvd, 1), numberedCard(Kind::Dvd, 2)});
        // Taken before the window opens, for the comparison at the end which shows that edits stay
        // out of the archive.
        const QByteArray archiveBefore = fileBytes(archive.path);
        testing::ScriptedMessages messages;
        messages.answerNext(ui::Answer::Yes);
        messages.answerNext(ui::Answer::No);

        withWindow(Kind::Dvd, archive, [](QDialog& dialog) {
            QTableView* view = grid(dialog);
            QAbstractItemModel* m = view->model();
            auto* panInfo = child<QLabel>(dialog, "panInfo");
            QVERIFY(panInfo);
            // Read-only columns refuse the edit.
            QVERIFY(!m->setData(m->index(0, columnNamed(view, "colTitolo")), "Altro"));
            // The refused edit must leave the opening text in place, since the note belongs to the
            // first edit that is accepted.
            QCOMPARE(panInfo->text(), QStringLiteral("Esportazione archivio in Microsoft Excel."));
            // Blanks and the ampersand are given raw: trimming and escaping happen on the way to
            // the file, where "12 &amp; 50" is expected.
            QVERIFY(m->setData(m->index(0, columnNamed(view, "colPrezzo")), "  12 & 50  "));
            // The first edit says where edits go.
            QCOMPARE(panInfo->text(), editsNote);
            const QString shots = qEnvironmentVariable("LUMIVO_SHOT_DIR");
            if (!shots.isEmpty())
                QVERIFY(dialog.grab().save(shots + "/TfrmExpDVD_modifiche.png"));

            // Typed keys need a window that really has the focus, so the test waits for activation
            // before it gives the focus to the grid.
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            view->setFocus();
            // Typing edits the current cell. Row 1 is the second card, so this text is expected in
            // the second row of the file.
            view->setCurrentIndex(m->index(1, columnNamed(view, "colNote")));
            QTest::keyClicks(view, "N"); // the first key opens the cell's editor
            QTRY_VERIFY(view->isAncestorOf(QApplication::focusWidget()));
            // The remaining keys go to the widget that has the focus now, the cell's editor, and
            // no longer to the grid. No Enter follows, so the export itself has to take over the
            // unfinished text.
            QTest::keyClicks(QApplication::focusWidget(), "ota <nuova>");
            click(dialog, "cmdEsporta");
        });

        QList<QByteArray> first = numberedRow(Kind::Dvd, 1);
        QList<QByteArray> second = numberedRow(Kind::Dvd, 2);
        // File column 17 is colPrezzo, which is column 18 in the grid because of the number
        // column.
        first[17] = "12 &amp; 50";
        // The typed "N" and "ota <nuova>" replace the old text of the cell completely, and the
        // angle brackets are escaped.
        second[19] = "Nota &lt;nuova&gt;";
        COMPARE_FILE(fileBytes(outputFileOf(Kind::Dvd)), expectedFile(Kind::Dvd, {first, second}));
        QCOMPARE(fileBytes(archive.path), archiveBefore);
    }

    // A second export replaces the first whole; two collections share one file.
    void secondExportReplaces()
    {
        const storage::Archive big = archiveOf(Kind::Dvd, "Grande");
        const storage::Archive small = archiveOf(Kind::Dvd, "Piccola");
        writeArchive(big, {numberedCard(Kind::Dvd, 1), numberedCard(Kind::Dvd, 2), numberedCard(Kind::Dvd, 3)});
        // One card against three, and with a number the big archive does not use. A tail left over
        // from the longer first file, or rows added to it, would show in the comparison.
        writeArchive(small, {numberedCard(Kind::Dvd, 7)});
        testing::ScriptedMessages messages;
        // Each export uses up two answers, so four are queued for the two windows.
        for (int i = 0; i < 2; ++i) {
            messages.answerNext(ui::Answer::Yes);
            messages.answerNext(ui::Answer::No);
        }
        exportOnce(Kind::Dvd, big);
        QCOMPARE(
            fileBytes(outputFileOf(Kind::Dvd)),
            expectedFile(Kind::Dvd, {numberedRow(Kind::Dvd, 1), numberedRow(Kind::Dvd, 2), numberedRow(Kind::Dvd, 3)}));
        exportOnce(Kind::Dvd, small);
        COMPARE_FILE(fileBytes(outputFileOf(Kind::Dvd)), expectedFile(Kind::Dvd, {numberedRow(Kind::Dvd, 7)}));
        QCOMPARE(messages.count(), 4);
    }

    // No row combines a refused export with opening the file, because the second question is asked
    // only after a successful export.
    void answers_data()
    {
        QTest::addColumn<bool>("exportNow");
        QTest::addColumn<bool>("openFile");
        QTest::newRow("no to the first") << false << false;
        QTest::newRow("no to the second") << true << false;
        QTest::newRow("yes to both") << true << true;
    }

    void answers()
    {
        QFETCH(bool, exportNow);
        QFETCH(bool, openFile);
        const storage::Archive archive = archiveOf(Kind::Directors);
        writeArchive(archive, {numberedCard(Kind::Directors, 1)});
        testing::ScriptedMessages messages;
        testing::ScriptedOpener opener;
        messages.answerNext(exportNow ? ui::Answer::Yes : ui::Answer::No);
        // Queued in every row, but left unused when the first answer is No: the message count is
        // then 1.
        messages.answerNext(openFile ? ui::Answer::Yes : ui::Answer::No);
        exportOnce(Kind::Directors, archive);

        const QString path = outputFileOf(Kind::Directors);
        QCOMPARE(messages.count(), exportNow ? 2 : 1);
        QCOMPARE(QFile::exists(path), exportNow);
        if (exportNow)
            COMPARE_FILE(fileBytes(path), expectedFile(Kind::Directors, {numberedRow(Kind::Directors, 1)}));
        // The opener records the requests, so the test sees whether the file was to be opened, and
        // which one.
        QCOMPARE(opener.opened().size(), openFile ? 1 : 0);
        if (openFile) {
            QCOMPARE(opener.opened().first(), QUrl::fromLocalFile(path));
            QVERIFY(opener.opened().first().isLocalFile());
        }
    }

    // A file that cannot be written shows the message, keeps the previous export
    // whole and leaves the window open.
    void failureKeepsPreviousFile()
    {
        SKIP_UNLESS_FILE_SIZE_LIMIT();
        const storage::Archive archive = archiveOf(Kind::Actors);
        writeArchive(archive, {numberedCard(Kind::Actors, 1)});
        testing::ScriptedMessages messages;
        messages.answerNext(ui::Answer::Yes);
        messages.answerNext(ui::Answer::No);
        exportOnce(Kind::Actors, archive);
        const QByteArray previous = fileBytes(outputFileOf(Kind::Actors));
        COMPARE_FILE(previous, expectedFile(Kind::Actors, {numberedRow(Kind::Actors, 1)}));

        writeArchive(archive, {numberedCard(Kind::Actors, 1), numberedCard(Kind::Actors, 2)});
        const QByteArray archiveBefore = fileBytes(archive.path);
        messages.clear();
        messages.answerNext(ui::Answer::Yes);
        withWindow(Kind::Actors, archive, [&](QDialog& dialog) {
            {
                FileSizeLimit full;
                click(dialog, "cmdEsporta");
            }
            QVERIFY(dialog.isVisible());
        });
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.asked().at(1).kind, ui::MessageKind::Plain);
        QCOMPARE(messages.asked().at(1).text, failed);
        QCOMPARE(fileBytes(outputFileOf(Kind::Actors)), previous);
        QCOMPARE(fileBytes(archive.path), archiveBefore);
        // No half-written file is left beside it.
        QCOMPARE(QDir(folder_->path()).entryList({"*.xls*"}, QDir::Files), QStringList {"Archivio_Attori.xls"});
    }

    // A folder that refuses the file fails the same way.
    void unwritableTarget()
    {
        const storage::Archive archive = archiveOf(Kind::Dvd);
        writeArchive(archive, {numberedCard(Kind::Dvd, 1)});
        QVERIFY(QDir().mkpath(outputFileOf(Kind::Dvd))); // a folder in the file's place
        testing::ScriptedMessages messages;
        messages.answerNext(ui::Answer::Yes);
        exportOnce(Kind::Dvd, archive);
        // The question and the failure message, with no offer to open anything.
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.lastText(), failed);
        // The folder must still be there: the export may not remove what stands in the file's
        // place.
        QVERIFY(QFileInfo(outputFileOf(Kind::Dvd)).isDir());
    }

    // Cards that can no longer be read when the file is written (the archive
    // was cut short meanwhile) fail the export instead of leaving rows empty.
    void unreadableCardsFailTheExport()
    {
        const storage::Archive archive = archiveOf(Kind::Dvd);
        QList<QMap<QString, QString>> cards;
        for (int n = 1; n <= 1500; ++n)
            cards.append({{"txtTitolo", QString::number(n)}});
        writeArchive(archive, cards);
        testing::ScriptedMessages messages;
        messages.answerNext(ui::Answer::Yes);
        withWindow(Kind::Dvd, archive, [&](QDialog& dialog) {
            QCOMPARE(grid(dialog)->model()->rowCount(), 1500);
            QVERIFY(QFile::resize(archive.path, qint64(archive.layout->recordSize()) * 10));
            click(dialog, "cmdEsporta");
        });
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Error);
        QCOMPARE(messages.lastText(), storage::messages::accessError());
        QVERIFY(!QFile::exists(outputFileOf(Kind::Dvd)));
    }

    // Cards that could not be read while the grid painted (the archive was cut
    // short for a moment) are read again by the export: the failure does not
    // stick to the window.
    void paintFailureDoesNotFailLaterExports()
    {
        const storage::Archive archive = archiveOf(Kind::Actors);
        const QList<QMap<QString, QString>> cards = {numberedCard(Kind::Actors, 1), numberedCard(Kind::Actors, 2),
                                                     numberedCard(Kind::Actors, 3)};
        writeArchive(archive, cards);
        testing::ScriptedMessages messages;
        messages.answerNext(ui::Answer::Yes);
        messages.answerNext(ui::Answer::No);
        withWindow(Kind::Actors, archive, [&](QDialog& dialog) {
            // The cast holds only while the view shows the ExportModel directly. A proxy model put
            // between them would make it invalid.
            auto* model = static_cast<output::ExportModel*>(grid(dialog)->model());
            // Leaves only the first card, so rows 2 and 3 cannot be read when they are painted.
            QVERIFY(QFile::resize(archive.path, qint64(archive.layout->recordSize())));
            // Grabbing the viewport paints it immediately, which makes the model read the visible
            // cards while the file is short. The next line confirms that the failure really
            // happened; without it the test could pass without testing anything.
            grid(dialog)->viewport()->grab();
            QVERIFY(model->readFailed());
            // The full archive is back before the click, so the export can succeed if it reads the
            // cards again.
            writeArchive(archive, cards);
            click(dialog, "cmdEsporta");
            // The third card in the first exported column, which shows layout field 0: "0.3". The
            // grid too must have recovered from the failed read, not just the file.
            QCOMPARE(model->index(2, 1).data().toString(), numbered(Kind::Actors, 0, 3));
        });
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.lastText(), askOpen);
        COMPARE_FILE(fileBytes(outputFileOf(Kind::Actors)),
                     expectedFile(Kind::Actors, {numberedRow(Kind::Actors, 1), numberedRow(Kind::Actors, 2),
                                                 numberedRow(Kind::Actors, 3)}));
    }

    void archiveOnlyRead_data()
    {
        // The text in "how" selects the preparation in the test body, and "readable" the outcome
        // expected from it.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("readable");
        QTest::newRow("read-only archive") << "read-only" << true;
        QTest::newRow("archive without permissions") << "no permissions" << false;
        QTest::newRow("a folder in the archive's place") << "folder" << false;
    }

    // Exporting only reads the archive: a read-only archive is exported whole; one
    // that is there but cannot be opened shows the access error, asks nothing,
    // and leaves the previous export as it was.
    void archiveOnlyRead()
    {
        QFETCH(QString, how);
        QFETCH(bool, readable);
        const storage::Archive archive = archiveOf(Kind::Actors);
        writeArchive(archive, {numberedCard(Kind::Actors, 1)});
        {
            testing::ScriptedMessages first;
            first.answerNext(ui::Answer::Yes);
            first.answerNext(ui::Answer::No);
            exportOnce(Kind::Actors, archive);
        }
        const QByteArray previous = fileBytes(outputFileOf(Kind::Actors));
        QVERIFY(!previous.isEmpty());
        writeArchive(archive, {numberedCard(Kind::Actors, 1), numberedCard(Kind::Actors, 2)});
        const QByteArray archiveBefore = fileBytes(archive.path);
        const QByteArray expected =
            readable ? expectedFile(Kind::Actors, {numberedRow(Kind::Actors, 1), numberedRow(Kind::Actors, 2)})
                     : previous;

        const auto exportAndCheck = [&]() -> QString {
            testing::ScriptedMessages messages;
            messages.answerNext(ui::Answer::Yes);
            messages.answerNext(ui::Answer::No);
            exportOnce(Kind::Actors, archive);
            QStringList asked;
            for (const ui::MessageRequest& m : messages.asked())
                asked << m.text;
            const QStringList wanted =
                readable ? QStringList {askExport, askOpen} : QStringList {storage::messages::accessError()};
            if (asked != wanted)
                return QStringLiteral("messages: ") + asked.join(QStringLiteral(" | "));
            if (!readable && messages.lastKind() != ui::MessageKind::Error)
                return QStringLiteral("the access error is not an error box");
            if (fileBytes(outputFileOf(Kind::Actors)) != expected)
                return QStringLiteral("exported file: ") + QString::fromLatin1(fileBytes(outputFileOf(Kind::Actors)));
            return {};
        };

        if (how == QLatin1String("folder")) {
            QVERIFY(QFile::remove(archive.path));
            QVERIFY(QDir().mkpath(archive.path));
            const QString report = exportAndCheck();
            QVERIFY2(report.isEmpty(), qPrintable(report));
            return;
        }
        testsupport::openToEveryone(folder_->path());
        std::optional<testsupport::UnreadableFile> unreadable;
        if (how == QLatin1String("read-only")) {
            QVERIFY(QFile::setPermissions(archive.path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else {
            unreadable.emplace(archive.path);
            QVERIFY(unreadable->made());
        }
        RUN_UNPRIVILEGED(exportAndCheck);
        unreadable.reset();
        QCOMPARE(fileBytes(archive.path), archiveBefore);
    }

    void saveAsOverCatalogueFile_data()
    {
        QTest::addColumn<QString>("chosen"); // in the program folder
        QTest::newRow("the collection itself") << "Western.dvd";
        QTest::newRow("another archive") << "Archivio_Attori.pro";
        QTest::newRow("a photo") << "Collezione_DVD/Western_Foto_1.jpg";
        QTest::newRow("a new photo") << "Collezione_DVD/Western_Foto_2.jpg";
        QTest::newRow("through ..") << "Collezione_DVD/../Western.dvd";
    }

    // "Salva come" onto one of the catalogue's files is refused before any
    // question, saying which file; the dialog opens again, and nothing is written.
    void saveAsOverCatalogueFile()
    {
        QFETCH(QString, chosen);
        const storage::Archive western = layWestern();
        const QMap<QString, QByteArray> before = snapshot(folder_->path());
        testing::ScriptedMessages messages;
        testing::ScriptedOpener opener;
        testing::ScriptedFileDialogs files;
        files.answerNext(storage::programPath(chosen)); // then Cancel
        withWindow(Kind::Dvd, western, [](QDialog& dialog) { click(dialog, "cmdSalvaCome"); });

        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Error);
        QCOMPARE(messages.lastText(), refusalOf(storage::programPath(chosen)));
        QCOMPARE(files.asked().size(), 2);
        QCOMPARE(snapshot(folder_->path()), before);
    }

    // After a refusal the user chooses again: a file of their own that is there
    // is replaced only after the question, and the catalogue stays as it was.
    void refusedThenAnotherName()
    {
        const storage::Archive western = layWestern();
        const QString own = storage::programPath("Western.csv");
        QFile earlier(own);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
        earlier.close();
        const QByteArray archiveBefore = fileBytes(western.path);

        testing::ScriptedMessages messages;
        testing::ScriptedFileDialogs files;
        files.answerNext(western.path);
        files.answerNext(own);
        messages.answerNext(ui::Answer::Ok); // the refusal
        messages.answerNext(ui::Answer::Yes); // replace Western.csv
        messages.answerNext(ui::Answer::No); // not opened
        withWindow(Kind::Dvd, western, [](QDialog& dialog) { click(dialog, "cmdSalvaCome"); });

        QStringList asked;
        for (const ui::MessageRequest& m : messages.asked())
            asked << m.text;
        QCOMPARE(asked, (QStringList {refusalOf(western.path),
                                      QStringLiteral("Il file Western.csv esiste già.\r\n\r\nSi desidera sostituirlo?"),
                                      askOpen}));
        QCOMPARE(messages.asked().at(1).defaultAnswer, ui::Answer::No);
        QCOMPARE(files.asked().size(), 2);
        QCOMPARE(files.asked().at(1).proposedName, QStringLiteral("Western.dvd"));
        QVERIFY(fileBytes(own).contains("Titolo film"));
        QCOMPARE(fileBytes(western.path), archiveBefore);
    }

    // The kind of file follows the name's extension; a name typed without one
    // takes the extension of the type chosen in the dialog, and one with an
    // extension of no type gets the type chosen. Only that one file is written.
    void saveAsWritesTheTypeChosen_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter"); // in the order of the dialog: workbook, CSV, .xls
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");
        const QByteArray workbook("PK\x03\x04"), csv("\xEF\xBB\xBF\"Titolo film\";"), xls("<html");
        QTest::newRow("CSV chosen, no extension") << "elenco" << 1 << "elenco.csv" << csv;
        QTest::newRow(".xls chosen, no extension") << "elenco" << 2 << "elenco.xls" << xls;
        QTest::newRow("workbook chosen, no extension") << "elenco" << 0 << "elenco.xlsx" << workbook;
        // The workbook library takes the name whole, whatever its letters.
        QTest::newRow("workbook named in any letters")
            << QStringLiteral("Коллекция ★") << 0 << QStringLiteral("Коллекция ★.xlsx") << workbook;
        QTest::newRow("the extension over the type") << "elenco.CSV" << 0 << "elenco.CSV" << csv;
        QTest::newRow("an extension of no type") << "elenco.2024" << 1 << "elenco.2024" << csv;
    }
    void saveAsWritesTheTypeChosen()
    {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        const storage::Archive western = layWestern();
        QTemporaryDir saved;
        testing::ScriptedMessages messages;
        testing::ScriptedFileDialogs files;
        files.answerNext(QDir(saved.path()).filePath(typed), filter);
        messages.answerNext(ui::Answer::No); // not opened
        withWindow(Kind::Dvd, western, [](QDialog& dialog) { click(dialog, "cmdSalvaCome"); });

        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastText(), askOpen);
        QCOMPARE(QDir(saved.path()).entryList(QDir::Files | QDir::Hidden), QStringList {written});
        QVERIFY(fileBytes(QDir(saved.path()).filePath(written)).startsWith(start));
    }

    // The overwrite question is about the name that will be written, with the
    // extension the type gave it; No opens the dialog again on that name and type.
    void typedNameIsAskedAboutWithItsExtension()
    {
        const storage::Archive western = layWestern();
        QTemporaryDir saved;
        const QString earlier = QDir(saved.path()).filePath("elenco.csv");
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("earlier") == 7);
        file.close();
        testing::ScriptedMessages messages;
        testing::ScriptedFileDialogs files;
        files.answerNext(QDir(saved.path()).filePath("elenco"), 1); // then Cancel
        messages.answerNext(ui::Answer::No); // not replaced
        withWindow(Kind::Dvd, western, [](QDialog& dialog) { click(dialog, "cmdSalvaCome"); });

        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastText(), QStringLiteral("Il file elenco.csv esiste già.\r\n\r\nSi desidera sostituirlo?"));
        QCOMPARE(files.asked().size(), 2);
        QCOMPARE(files.asked().at(1).proposedName, QStringLiteral("elenco.csv"));
        QCOMPARE(files.asked().at(1).selectedFilter, 1);
        QCOMPARE(QDir(saved.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"elenco.csv"});
        QCOMPARE(fileBytes(earlier), QByteArray("earlier"));
    }

    // The folder chosen last is offered again to the same catalogue only: a
    // second program folder starts from its own folder, and the first keeps its
    // choice. Nothing of it reaches the user's settings.
    void saveFolderBelongsToItsCatalogue()
    {
        QTemporaryDir first, second, savedFirst, savedSecond;
        const auto saveOnce = [](const QString& programFolder, const QString& chosen) {
            storage::setProgramFolder(programFolder);
            const storage::Archive actors = archiveOf(Kind::Actors);
            writeArchive(actors, {numberedCard(Kind::Actors, 1)});
            testing::ScriptedMessages messages;
            testing::ScriptedFileDialogs files;
            files.answerNext(chosen);
            messages.answerNext(ui::Answer::No); // not opened
            withWindow(Kind::Actors, actors, [](QDialog& dialog) { click(dialog, "cmdSalvaCome"); });
            return files.asked().isEmpty() ? QString() : files.asked().first().directory;
        };
        const QDir home(first.path());
        QCOMPARE(QDir(saveOnce(first.path(), QDir(savedFirst.path()).filePath("a.xlsx"))), home);
        QCOMPARE(QDir(saveOnce(first.path(), QDir(savedFirst.path()).filePath("b.xlsx"))), QDir(savedFirst.path()));
        QCOMPARE(QDir(saveOnce(second.path(), QDir(savedSecond.path()).filePath("c.xlsx"))), QDir(second.path()));
        QCOMPARE(QDir(saveOnce(first.path(), QDir(savedFirst.path()).filePath("d.xlsx"))), QDir(savedFirst.path()));
        QCOMPARE(QDir(saveOnce(second.path(), QDir(savedSecond.path()).filePath("e.xlsx"))), QDir(savedSecond.path()));
        QCOMPARE(QDir(config_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // The export's own name is fixed, but a link in its place to a file of the
    // catalogue is refused before the question, and the file it leads to kept.
    void exportThroughLinkToCatalogueFile()
    {
        const storage::Archive western = layWestern();
        MAKE_LINK(western.path, outputFileOf(Kind::Dvd));
        const QByteArray archiveBefore = fileBytes(western.path);
        testing::ScriptedMessages messages;
        exportOnce(Kind::Dvd, western);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Error);
        QCOMPARE(messages.lastText(),
                 output::ExportWindow::exportOverOwnFile.arg(QDir::toNativeSeparators(outputFileOf(Kind::Dvd))));
        QCOMPARE(fileBytes(western.path), archiveBefore);
        QVERIFY(QFileInfo(outputFileOf(Kind::Dvd)).isSymLink());
    }

    // Each editor's export button reaches its own window.
    void editorsHookTheirWindows()
    {
        // These compare addresses: the editor must point to the very object the function returns,
        // and an equal copy would not pass.
        QCOMPARE(dvd::dvdCardDescriptor().exportWindow, &dvd::dvdExportDescriptor());
        QCOMPARE(people::actorDescriptor().card.exportWindow, &people::actorExportDescriptor());
        QCOMPARE(people::directorDescriptor().card.exportWindow, &people::directorExportDescriptor());
        QCOMPARE(dvd::dvdExportDescriptor().helpTopic, ui::HelpTopic::ExportDvd);
        QCOMPARE(people::actorExportDescriptor().helpTopic, ui::HelpTopic::ExportActors);
        QCOMPARE(people::directorExportDescriptor().helpTopic, ui::HelpTopic::ExportDirectors);
    }
    // The grid's columns against the design table typed here, not against the
    // program's own table: name, width and whether the user may edit each one.
    void gridColumnsMatchTheDesignTable_data() { exactBytes_data(); }

    void gridColumnsMatchTheDesignTable()
    {
        QFETCH(Kind, kind);
        struct GridColumn {
            const char* name;
            int width;
            bool readOnly;
        };
        // Listed in grid order without the number column, so entry c is compared with grid column
        // c + 1.
        const QList<GridColumn> dvdColumns = {
            {"colTitolo", 300, true},       {"colRegista", 250, true},       {"colNazione", 250, true},
            {"colAnno", 180, true},         {"colProtagonista", 250, true},  {"colCast", 300, true},
            {"colGenere", 250, true},       {"colDistribuzione", 250, true}, {"colLingua", 250, true},
            {"colOriginale", 300, false},   {"colAltreLingue", 300, false},  {"colCollana", 250, false},
            {"colSottotitoli", 300, false}, {"colPosizione", 250, false},    {"colEtichetta", 180, false},
            {"colPremi", 250, false},       {"colDurata", 200, false},       {"colPrezzo", 150, false},
            {"colGiudizio", 300, false},    {"colNote", 300, false},
        };
        // Used for actors and directors alike, whose grids must have the same columns.
        const QList<GridColumn> peopleColumns = {
            {"colNome", 250, true},       {"colDataNasc", 120, true},   {"colCittadinanza", 200, true},
            {"colLuogoNasc", 250, true},  {"colIndirizzo", 250, true},  {"colCodFisc", 250, false},
            {"colEstremi", 300, false},   {"colEmail", 250, true},      {"colTel", 300, true},
            {"colCellulare", 180, true},  {"colStudio", 300, false},    {"colLingue", 300, false},
            {"colPartitaIva", 250, true}, {"colIban", 300, true},       {"colAltezza", 200, false},
            {"colPeso", 200, false},      {"colOcchi", 200, false},     {"colCapelli", 200, false},
            {"colVita", 250, false},      {"colFianchi", 250, false},   {"colTaglia", 250, false},
            {"colScarpe", 200, false},    {"colEsperienze", 300, true}, {"colDisponibilita", 300, false},
            {"colNote", 350, false},
        };
        const QList<GridColumn>& expected = kind == Kind::Dvd ? dvdColumns : peopleColumns;
        const storage::Archive archive = archiveOf(kind);
        writeArchive(archive, {numberedCard(kind, 1), numberedCard(kind, 2)});
        withWindow(kind, archive, [&](QDialog& dialog) {
            QTableView* view = grid(dialog);
            QVERIFY(view);
            QAbstractItemModel* m = view->model();
            QCOMPARE(m->columnCount(), expected.size() + 1);
            for (int c = 0; c < expected.size(); ++c) {
                const GridColumn& want = expected.at(c);
                const QString where = QString::fromLatin1(want.name);
                QVERIFY2(m->headerData(c + 1, Qt::Horizontal, output::ExportModel::columnNameRole).toString() == where,
                         qPrintable(where));
                QVERIFY2(view->columnWidth(c + 1) == want.width,
                         qPrintable(where + QStringLiteral(" is %1 wide").arg(view->columnWidth(c + 1))));
                // Both rows are checked, since whether a cell can be edited must depend on its
                // column alone.
                for (int r = 0; r < 2; ++r)
                    QVERIFY2(bool(m->flags(m->index(r, c + 1)) & Qt::ItemIsEditable) == !want.readOnly,
                             qPrintable(where));
                // What the grid lets the user edit, it also takes.
                const QModelIndex cell = m->index(0, c + 1);
                // Read before the attempt, because a refused edit must leave exactly this text in
                // the cell.
                const QString before = cell.data().toString();
                // The flag only says what the view offers. The model must also refuse the write
                // itself when it is called directly, as here.
                QCOMPARE(m->setData(cell, QStringLiteral("nuovo"), Qt::EditRole), !want.readOnly);
                QCOMPARE(cell.data().toString(), want.readOnly ? before : QStringLiteral("nuovo"));
            }
        });
    }

    // Each export window's help button opens the help window on its own topic, over the export window.
    void helpButtonOpensItsOwnTopic_data()
    {
        QTest::addColumn<Kind>("kind");
        // The heading expected in the help window, different for each kind, so a button wired to
        // another window's topic is caught.
        QTest::addColumn<QString>("title");
        QTest::newRow("DVD") << Kind::Dvd << QStringLiteral("Esportazione archivio DVD in Microsoft Excel.");
        QTest::newRow("attori") << Kind::Actors << QStringLiteral("Esportazione archivio attori in Microsoft Excel.");
        QTest::newRow("registi") << Kind::Directors
                                 << QStringLiteral("Esportazione archivio registi in Microsoft Excel.");
    }

    void helpButtonOpensItsOwnTopic()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, title);
        const storage::Archive archive = archiveOf(kind);
        writeArchive(archive, {numberedCard(kind, 1)});
        // Filled in while the windows are open and compared once they are closed. The two pointers
        // are then used only as addresses and must not be dereferenced.
        QStringList shown;
        QString shownTitle;
        QObject* owner = nullptr;
        QDialog* exportWindow = nullptr;
        withWindow(kind, archive, [&](QDialog& dialog) {
            exportWindow = &dialog;
            // Created while the export window is already open, so what it records is the dialog
            // raised by the click below.
            testing::ScriptedDialogs help;
            help.next([&](QDialog& guide) {
                owner = guide.parent();
                if (auto* label = guide.findChild<QLabel*>(QStringLiteral("lblTitolo")))
                    shownTitle = label->text();
                // Ends the help window as if it had been dismissed, which lets the click return.
                return int(QDialog::Rejected);
            });
            click(dialog, "cmdGuida");
            shown = help.shown();
            QVERIFY(dialog.isVisible()); // the export window stays open below the help
        });
        // Exactly one window in the list: the click opens the help once and nothing else.
        QCOMPARE(shown, QStringList {QStringLiteral("TfrmGuida")});
        QCOMPARE(shownTitle, title);
        QCOMPARE(owner, exportWindow);
    }
};

// Builds the application object the widgets need and runs the slots of the class. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestExport)
#include "test_export.moc"
