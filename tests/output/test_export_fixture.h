/*
 * Ties each kind of archive to its columns, names, layout and descriptor, and gives tests the
 * steps to fill an archive, drive its export window and check the bytes. A test writes cards with
 * writeArchive, acts through withWindow or exportOnce, then holds a file against expectedFile with
 * COMPARE_FILE. The program folder must be set first, since the paths here are built on it. A
 * QVERIFY that fails inside a helper returns from that helper only: the test is marked failed, but
 * its caller runs on.
 */
#pragma once
// What the export tests share: archives laid down in a temporary program
// folder, the export window driven through the dialog seam, and the expected
// file built from the pieces of the format, independently of the writer.
#include "dvd/DvdExport.h"
#include "output/Export.h"
#include "people/PersonExport.h"
#include "storage/CardLayouts.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordFile.h"
#include "support/Bytes.h"
#include "support/ScriptedSeams.h"
#include "ui/PictureButton.h"

#include <QDialog>
#include <QFile>
#include <QList>
#include <QMap>
#include <QtTest>

namespace fixture {

// Actors and Directors share the person layout and differ in one column header, the names, the
// descriptor and the archive. A value added here would be taken for Directors by most helpers
// below, but for a DVD collection by archiveOf.
enum class Kind { Dvd, Actors, Directors };

struct Column {
    // Raw Windows-1252 bytes, copied unconverted into the expected file; to compare it as text,
    // decode it from the code page first.
    const char* header;
    // Pixels, as the HTML width attribute takes them.
    int width;
    // The key of the value in a card, and the name to look up in the layout.
    const char* field;
};

// The columns written to each kind of file, in order: header, file width, field.
inline QList<Column> columnsOf(Kind kind)
{
    // Twenty columns. Their order is the order of the cells in a row, so moving an entry changes
    // the expected file.
    if (kind == Kind::Dvd)
        return {{"Titolo film", 350, "txtTitolo"},
                {"Regista", 250, "txtRegista"},
                {"Nazione", 250, "txtNazione"},
                {"Anno produzione", 200, "txtAnno"},
                {"Protagonista", 250, "txtProtagonista"},
                {"Cast", 400, "txtCast"},
                {"Genere", 250, "txtGenere"},
                {"Distribuzione", 250, "txtDistribuzione"},
                {"Lingua originale", 250, "txtLingua"},
                {"Titolo originale", 350, "txtOriginale"},
                {"Altre lingue", 300, "txtAltreLingue"},
                {"Collana", 350, "txtCollana"},
                {"Sottotitoli", 300, "txtSottotitoli"},
                {"Posizione su scaffale", 350, "txtPosizione"},
                {"Codice su etichetta", 250, "txtEtichetta"},
                {"Premi e riconoscimenti", 300, "txtPremi"},
                {"Durata", 250, "txtDurata"},
                {"Prezzo", 200, "txtPrezzo"},
                {"Giudizio", 350, "txtGiudizio"},
                {"Note", 400, "txtNote"}};
    // Twenty-five columns, the number the reader tests pad their rows to. Field names often do not
    // match their headers: "Figli" is held in txtTel and "Film capolavoro" in txtEstremi, so go by
    // the pairs given here.
    return {{"Nome d'arte", 250, "txtNome"},
            {"Data di nascita", 200, "txtDataNasc"},
            {"Cittadinanza", 250, "txtCittadinanza"},
            {"Luogo di nascita", 250, "txtLuogoNasc"},
            {"Nome anagrafico", 250, "txtIndirizzo"},
            {"Esordio", 300, "txtCodFisc"},
            {"Film capolavoro", 400, "txtEstremi"},
            {"Coniuge", 250, "txtEmail"},
            {"Figli", 400, "txtTel"},
            {"Data decesso", 200, "txtCellulare"},
            {"Titolo di studio", 300, "txtStudio"},
            {"Lingue conosciute", 300, "txtLingue"},
            {"Social media", 300, "txtPartitaIva"},
            {kind == Kind::Actors ? "Doppiatori" : "Assistenti", 300, "txtIban"},
            {"Altezza", 250, "txtAltezza"},
            {"Peso", 250, "txtPeso"},
            {"Occhi", 250, "txtOcchi"},
            {"Capelli", 250, "txtCapelli"},
            {"Impegni sociali", 300, "txtVita"},
            {"Altre attivit\xe0", 300, "txtFianchi"}, // Windows-1252
            {"Residenza attuale", 300, "txtTaglia"},
            {"Giudizio", 250, "txtScarpe"},
            {"Generi cinematografici", 300, "txtEsperienze"},
            {"Premi e riconoscimenti", 300, "txtDisponibilita"},
            {"Note", 350, "txtNote"}};
}

inline const char* sheetNameOf(Kind kind)
{
    return kind == Kind::Dvd ? "Collezione DVD" : kind == Kind::Actors ? "Archivio Attori" : "Archivio Registi";
}

// The name is fixed for each kind, so a second export to it in the same program folder meets the
// file of the first.
inline QString outputFileOf(Kind kind)
{
    return storage::programPath(kind == Kind::Dvd      ? "Collezione_DVD.xls"
                                : kind == Kind::Actors ? "Archivio_Attori.xls"
                                                       : "Archivio_Registi.xls");
}

inline const output::ExportDescriptor& descriptorOf(Kind kind)
{
    return kind == Kind::Dvd      ? dvd::dvdExportDescriptor()
           : kind == Kind::Actors ? people::actorExportDescriptor()
                                  : people::directorExportDescriptor();
}

inline const storage::RecordLayout& layoutOf(Kind kind)
{
    return kind == Kind::Dvd ? storage::dvdCardLayout() : storage::personCardLayout();
}

// The collection name counts only for DVDs, where it gives both the file and the second argument:
// "Film" becomes Film.dvd in the program folder.
inline storage::Archive archiveOf(Kind kind, const QString& collection = QStringLiteral("Film"))
{
    if (kind == Kind::Actors)
        return storage::Archive::actors();
    if (kind == Kind::Directors)
        return storage::Archive::directors();
    return storage::Archive::dvdCollection(storage::programPath(collection + ".dvd"), collection);
}

// Lays down the archive with the given cards (field -> text), replacing any before.
inline void writeArchive(const storage::Archive& archive, const QList<QMap<QString, QString>>& cards)
{
    // The result is ignored because there is no file to remove on first use.
    QFile::remove(archive.path);
    storage::RecordFile file(archive.path, archive.layout->recordSize());
    QVERIFY(file.open());
    for (const auto& values : cards) {
        // A fresh record for each card, so a field missing from the map cannot keep the text of
        // the card before.
        storage::Record card(*archive.layout);
        for (auto it = values.begin(); it != values.end(); ++it)
            card.setValue(it.key(), it.value());
        QVERIFY(file.append(card.encode()) > 0);
    }
}

// The expected file: the pieces of the format one after the other. Rows hold each
// cell's bytes exactly as they must appear in the file.
inline QByteArray expectedFile(Kind kind, const QList<QList<QByteArray>>& rows)
{
    // No line breaks are added between the pieces, and cells go in without escaping or conversion.
    // With no rows the table holds the header alone; the length of a row is not checked against
    // the columns.
    QByteArray f;
    f += "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
         "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" xmlns=\"";
    f += "http://www.w3.org/TR/REC-html40";
    f += "\">";
    f += "<head>";
    f += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">";
    f += "<!--[if gte mso 9]><xml>";
    f += "<x:ExcelWorkbook>";
    f += "<x:ExcelWorksheets>";
    f += "<x:ExcelWorksheet>";
    // The first piece must be a QByteArray, as two plain C strings cannot be joined with +.
    f += QByteArray("<x:Name>") + sheetNameOf(kind) + "</x:Name>";
    f += "<x:WorksheetOptions>";
    f += "<x:Selected/>";
    f += "<x:Panes>";
    f += "<x:Pane>";
    f += "<x:Number>1</x:Number>";
    f += "<x:ActiveRow>3</x:ActiveRow>";
    f += "</x:Pane>";
    f += "</x:Panes>";
    f += "<x:ProtectContents>False</x:ProtectContents>";
    f += "<x:ProtectObjects>False</x:ProtectObjects>";
    f += "<x:ProtectScenarios>False</x:ProtectScenarios>";
    f += "</x:WorksheetOptions>";
    f += "</x:ExcelWorksheet>";
    f += "</x:ExcelWorksheets>";
    f += "</x:ExcelWorkbook>";
    f += "</xml><![endif]-->";
    f += "</head>";
    f += "<body>";
    f += "<table x:str>";
    f += "<tr>";
    // For the first DVD column this gives width=350, unquoted, followed by Titolo film.
    for (const Column& c : columnsOf(kind))
        f += "<td style=\"text-align: left; font-weight: bold;\" width=" + QByteArray::number(c.width) + ">" + c.header
             + "</td>";
    f += "</tr>";
    for (const QList<QByteArray>& row : rows) {
        // The doubled backslash in the cell style below is a single one in the file.
        f += "<tr>";
        for (const QByteArray& cell : row)
            f += "<td style=\"text-align: left; mso-number-format:'\\@';\" sdnum=\"1040;0;@\">" + cell + "</td>";
        f += "</tr>";
    }
    f += "</table>";
    f += "</body>";
    f += "</html>";
    return f;
}

using testing::fileBytes;

// Byte-for-byte comparison that shows where two files part.
#define COMPARE_FILE(actual, expected)                                                                                 \
    do {                                                                                                               \
        const QByteArray a_ = (actual), e_ = (expected);                                                               \
        qsizetype i_ = 0;                                                                                              \
        while (i_ < a_.size() && i_ < e_.size() && a_[i_] == e_[i_])                                                   \
            ++i_;                                                                                                      \
        QVERIFY2(a_ == e_, qPrintable(QStringLiteral("files part at byte %1: got \"%2\", expected \"%3\"")             \
                                          .arg(i_)                                                                     \
                                          .arg(QString::fromLatin1(a_.mid(qMax<qsizetype>(0, i_ - 30), 90)))           \
                                          .arg(QString::fromLatin1(e_.mid(qMax<qsizetype>(0, i_ - 30), 90)))));        \
    } while (false)

// Searches nested children too. The result is null when no child has both this name and type T, so
// check it before use.
template <typename T> T* child(QDialog& dialog, const char* name)
{
    T* found = dialog.findChild<T*>(QLatin1String(name));
    // Names the missing control, which the failed check in click would not show.
    if (!found)
        qWarning("no control %s", name);
    return found;
}

inline void click(QDialog& dialog, const char* name)
{
    auto* button = child<ui::PictureButton>(dialog, name);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Opens the export window on the archive and runs `script` on the live window;
// the window is closed afterwards through cmdEsci.
inline void withWindow(Kind kind, const storage::Archive& archive, const std::function<void(QDialog&)>& script)
{
    // Must be in place before exportArchive runs. Message boxes are not covered here: a caller
    // that expects them scripts them itself.
    testing::ScriptedDialogs dialogs;
    // Without this flag, an export that never opened its window would skip the script and its
    // checks, and still pass.
    bool ran = false;
    // Capturing by reference works because the window is run within the exportArchive call below,
    // while these locals still live.
    dialogs.next([&](QDialog& dialog) {
        ran = true;
        script(dialog);
        // The script may already have closed the window; cmdEsci is pressed only if it is still
        // showing.
        if (dialog.isVisible())
            click(dialog, "cmdEsci");
        return dialog.result();
    });
    output::exportArchive(nullptr, descriptorOf(kind), archive);
    QVERIFY(ran);
}

// Opens the window and presses cmdEsporta once, with the messages answered as scripted.
inline void exportOnce(Kind kind, const storage::Archive& archive)
{
    // withWindow then closes the window if the export left it open.
    withWindow(kind, archive, [](QDialog& dialog) { click(dialog, "cmdEsporta"); });
}

} // namespace fixture
