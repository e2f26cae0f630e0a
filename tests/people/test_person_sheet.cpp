// The actor and director card sheets printed and previewed from their editors,
// read back from the PDF with poppler: the four windows, every caption and
// value in its box, and the one caption in which the two sheets differ.
#include "output/SheetReading.h"
#include "people/Anagrafica.h"
#include "people/PersonSheets.h"
#include "people/Registi.h"
#include "storage/ProgramFolder.h"
#include "support/ScriptedSeams.h"
#include "ui/PictureButton.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using people::PersonEditor;

namespace {
// The same function supplies what is typed into a box and what is looked for on the page, so the
// two can't drift apart. Cutting off the first three letters turns "txtNote" into "Val Note", a
// text that tells the boxes from one another.
QString fixtureValue(const QString& field)
{
    // "Val Sesso" wouldn't fit, since the sex box holds a single letter.
    if (field == QLatin1String("txtSesso"))
        return QStringLiteral("F");
    if (field == QLatin1String("txtDataNasc"))
        return QStringLiteral("12/05/1960");
    return QStringLiteral("Val ") + field.mid(3);
}

// The sheet as it is meant to be, written here independently of the program's table:
// x, y, width in mm from the printable area's corner, caption, source box, centred.
output::CardSheetLayout expectedLayout(const QString& assistants)
{
    // Only the boxes are filled in. The photo box keeps its default here and is compared
    // separately by the test.
    output::CardSheetLayout l;
    // The nine rows start at 153 mm and follow every 14 mm down to 265. Boxes in a row are 2 mm
    // apart and the last one ends at 189: in the first row 1 + 58 + 2 = 61, and 113 + 76 = 189.
    // There are 25 boxes for 26 text fields, because txtNome is printed as the title. Captions
    // don't follow the source names, so "NOME ANAGRAFICO" really takes txtIndirizzo; keep the
    // pairs as they stand.
    l.boxes = {
        {1, 153, 58, "LUOGO DI NASCITA", "txtLuogoNasc"},
        {61, 153, 32, "DATA DI NASCITA", "txtDataNasc", true},
        {95, 153, 16, "SESSO", "txtSesso", true},
        {113, 153, 76, "NOME ANAGRAFICO", "txtIndirizzo"},
        {1, 167, 48, "CONIUGE", "txtEmail"},
        {51, 167, 42, "ESORDIO", "txtCodFisc"},
        {95, 167, 39, "SOCIAL MEDIA", "txtPartitaIva"},
        {136, 167, 53, assistants, "txtIban"},
        {1, 181, 92, "TITOLO DI STUDIO", "txtStudio"},
        {95, 181, 94, "LINGUE CONOSCIUTE", "txtLingue"},
        {1, 195, 92, "FILM CAPOLAVORO", "txtEstremi"},
        {95, 195, 45, "FIGLI", "txtTel"},
        {142, 195, 47, "DATA DECESSO", "txtCellulare"},
        {1, 209, 45, "ALTEZZA", "txtAltezza"},
        {48, 209, 45, "PESO", "txtPeso"},
        {95, 209, 45, "OCCHI", "txtOcchi"},
        {142, 209, 47, "CAPELLI", "txtCapelli"},
        {1, 223, 45, "IMPEGNI SOCIALI", "txtVita"},
        {48, 223, 45, "ALTRE ATTIVITA'", "txtFianchi"},
        {95, 223, 45, "RESIDENZA ATTUALE", "txtTaglia"},
        {142, 223, 47, "GIUDIZIO", "txtScarpe"},
        {1, 237, 139, "GENERI CINEMATOGRAFICI", "txtEsperienze"},
        {142, 237, 47, "CITTADINANZA", "txtCittadinanza"},
        {1, 251, 188, "PREMI E RICONOSCIMENTI", "txtDisponibilita"},
        {1, 265, 188, "NOTE", "txtNote"},
    };
    return l;
}
} // namespace

// Each test fills an editor without saving, presses its print or preview button, answers the
// window that opens by clicking btnStampa, and then reads the PDF that the scripted printing has
// recorded.
class TestPersonSheet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class, so a machine without the tools
        // reports a skip and not a failure.
        if (!pdf::haveTools())
            QSKIP("poppler-utils (pdftotext, pdftoppm) not installed");
    }

    void sheetsCarryEveryFieldInItsBox_data()
    {
        QTest::addColumn<bool>("directors");
        QTest::addColumn<QString>("button");
        // The three texts are the window's object name, its title and the caption of its btnStampa
        // button, in the order in which the test collects them.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("documentName");
        QTest::addColumn<bool>("preview");
        QTest::newRow("actor preview") << false << "cmdAnteprima"
                                       << QStringList {"TfrmAnteprimaAnagrafica", " Anteprima di stampa",
                                                       "Mostra anteprima"}
                                       << "Scheda attore" << true;
        QTest::newRow("actor print") << false << "cmdStampa"
                                     << QStringList {"TfrmStampaAnagrafica", " Stampa scheda", "Stampa"}
                                     << "Scheda attore" << false;
        QTest::newRow("director preview")
            << true << "cmdAnteprima"
            << QStringList {"TfrmAnteprimaRegisti", " Anteprima di stampa", "Mostra anteprima"} << "Scheda regista"
            << true;
        QTest::newRow("director print") << true << "cmdStampa"
                                        << QStringList {"TfrmStampaRegisti", " Stampa scheda", "Stampa"}
                                        << "Scheda regista" << false;
    }

    void sheetsCarryEveryFieldInItsBox()
    {
        QFETCH(bool, directors);
        QFETCH(QString, button);
        QFETCH(QStringList, texts);
        QFETCH(QString, documentName);
        QFETCH(bool, preview);

        // The folder is declared first and so destroyed last, after the form and the scripted
        // printing that were given files in it.
        QTemporaryDir dir;
        // The program folder is set before the form is built, so the editor never sees the folder
        // of an earlier row.
        storage::setProgramFolder(dir.path());
        testing::ScriptedMessages messages;
        testing::ScriptedDialogs dialogs;
        testing::ScriptedPrinting printing(dir.path());
        std::unique_ptr<PersonEditor> form;
        if (directors)
            form = std::make_unique<TfrmRegisti>();
        else
            form = std::make_unique<TfrmAnagrafica>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));

        // Typed on screen, never saved; the stage name with blanks around it.
        const output::CardSheetLayout& layout = directors ? people::directorSheetLayout() : people::actorSheetLayout();
        const output::CardSheetLayout expected =
            expectedLayout(directors ? QStringLiteral("ASSISTENTI") : QStringLiteral("DOPPIATORI"));
        // The program's own table is used only for its count and its photo box. The count catches
        // a box too many, which a search for the expected ones on the page would not miss.
        QCOMPARE(layout.boxes.size(), expected.boxes.size());
        for (const output::LabelledBox& b : expected.boxes)
            form->box(b.source)->setText(fixtureValue(b.source));
        form->box(QStringLiteral("txtNome"))->setText(QStringLiteral("  Nome d'arte  "));

        QStringList shown;
        // The handler must be queued before the button is clicked. It reads the three texts first
        // and clicks afterwards, then hands back the result which that click left in the dialog.
        dialogs.next([&](QDialog& d) {
            shown = {d.objectName(), d.windowTitle(), d.findChild<QPushButton*>(QStringLiteral("btnStampa"))->text()};
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnStampa")), Qt::LeftButton);
            return d.result();
        });
        form->button(button)->click();
        QCOMPARE(shown, texts);
        QCOMPARE(printing.jobs().size(), 1);
        QCOMPARE(printing.jobs().first().documentName, documentName);
        QCOMPARE(printing.jobs().first().preview, preview);
        QCOMPARE(printing.jobs().first().orientation, QPageLayout::Portrait);
        // Printing an unsaved card raises no warning, unlike opening the filmography.
        QCOMPARE(messages.count(), 0);

        const auto pages = pdf::words(printing.pdfs().first());
        QCOMPARE(pages.size(), 1);
        sheet::verifyBoxes(pages.first(), expected, fixtureValue);
        // A failed check inside a helper returns only from that helper, so the test has to ask for
        // the failure and stop by itself.
        if (QTest::currentTestFailed())
            return;
        // The name was typed with two blanks on each side and is expected without them. The title
        // box ends at 1 + 8 = 9 mm, the photo runs from 11 to 151, and the first row starts at
        // 153, which leaves 2 mm between each.
        sheet::verifyText(pages.first(), sheet::onSheet(QRectF(1, 1, 188, 8)), QStringLiteral("Nome d'arte"), true);

        // The photo box fills the space between the title and the boxes.
        QCOMPARE(layout.photoBox, QRectF(1, 11, 188, 140));
    }
    // The look of the sheet read back from the file: type sizes and weights
    // from the words' boxes and the fonts, colours and outlines from the pixels.
    void sheetLooksAsDesigned()
    {
        QTemporaryDir dir;
        storage::setProgramFolder(dir.path());
        testing::ScriptedMessages messages;
        testing::ScriptedDialogs dialogs;
        testing::ScriptedPrinting printing(dir.path());
        // One form is enough here, since the two sheets are expected to differ in a single
        // caption. It is declared after the folder and the scripted parts, so it is destroyed
        // before them.
        TfrmRegisti form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const output::CardSheetLayout expected = expectedLayout(QStringLiteral("ASSISTENTI"));
        for (const output::LabelledBox& b : expected.boxes)
            form.box(b.source)->setText(fixtureValue(b.source));
        form.box(QStringLiteral("txtNome"))->setText(QStringLiteral("Nome d'arte"));
        dialogs.next([](QDialog& d) {
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnStampa")), Qt::LeftButton);
            return d.result();
        });
        form.button(QStringLiteral("cmdStampa"))->click();
        // The count is checked before first() is called, which must not be used on an empty list.
        QCOMPARE(printing.pdfs().size(), 1);
        const QString path = printing.pdfs().first();
        const auto pages = pdf::words(path);
        QCOMPARE(pages.size(), 1);

        QList<sheet::ExpectedText> texts = sheet::boxTexts(expected, fixtureValue);
        // The title isn't one of the labelled boxes, so boxTexts can't supply it and it is added
        // by hand with the same rectangle as in the other test.
        texts.append({QRectF(1, 1, 188, 8), QStringLiteral("Nome d'arte"), 12, false});
        sheet::verifyType(path, pages.first(), texts);
        // The colour check is left out once the type check has failed, so the first failure is the
        // one reported.
        if (QTest::currentTestFailed())
            return;
        sheet::verifyColours(path, expected, QRectF(1, 1, 188, 8));
    }
};

QTEST_MAIN(TestPersonSheet)
#include "test_person_sheet.moc"
