// The card sheet window on a small layout of its own: the placeholder photo
// when the editor gives none, a layout naming a box the card lacks, which
// fails as a whole with its warning instead of printing a blank, the sheet on
// the printer chosen in the print dialog, and a printer refusing the sheet.
#include "SheetReading.h"
#include "output/CardSheet.h"
#include "support/ScriptedSeams.h"

#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const storage::RecordLayout& cardLayout()
{
    static const storage::RecordLayout layout({{"txtTitolo", 50}, {"txtNote", 50}});
    return layout;
}

output::CardSheetLayout sheetLayout(const QString& secondSource)
{
    output::CardSheetLayout l;
    l.headings = {{QStringLiteral("txtTitolo"), QStringLiteral("txtTitolo"), QRectF(1, 1, 188, 8), 12, true}};
    l.photoName = QStringLiteral("imgLogo");
    l.photoBox = QRectF(1, 11, 188, 100);
    l.boxes = {{1, 120, 188, QStringLiteral("NOTE"), secondSource}};
    return l;
}

// Presses the action button of the window and records whether it closed.
void pressAction(testing::ScriptedDialogs& dialogs, bool& closed)
{
    dialogs.next([&closed](QDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnStampa")), Qt::LeftButton);
        closed = !d.isVisible();
        return d.result();
    });
}
} // namespace

class TestCardSheetWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!pdf::haveTools())
            QSKIP("poppler-utils (pdftotext, pdftoppm) not installed");
    }

    void cardWithoutPhotoPrintsThePlaceholder()
    {
        QTemporaryDir dir;
        testing::ScriptedDialogs dialogs;
        testing::ScriptedPrinting printing(dir.path());
        const output::CardSheetLayout layout = sheetLayout(QStringLiteral("txtNote"));
        const output::CardSheetWindow window {"TfrmStampaProva", " Stampa scheda", "Stampa", false,
                                              "Scheda prova",    &layout};
        storage::Record card(cardLayout());
        card.setValue(QStringLiteral("txtNote"), QStringLiteral("Una nota"));
        bool closed = false;
        pressAction(dialogs, closed);
        output::showCardSheet(nullptr, window, card, QImage());
        QVERIFY(closed);

        QCOMPARE(printing.pdfs().size(), 1);
        const QRectF photoBox = sheet::onSheet(layout.photoBox);
        const int dpi = 50;
        // The placeholder (a grey card of 3:4) fills the box's height, centred.
        const double mm = 25.4 / dpi;
        const QImage page = pdf::image(printing.pdfs().first(), dpi);
        const QRectF near = photoBox.adjusted(-2, -2, 2, 2);
        const QImage around = page.copy(QRectF(near.topLeft() / mm, near.size() / mm).toRect());
        const QRectF grey =
            sheet::pixelsOf(around, dpi, [](QRgb c) {
                return qAbs(qRed(c) - 0xE6) < 4 && qAbs(qGreen(c) - 0xE9) < 4 && qAbs(qBlue(c) - 0xEE) < 4;
            }).translated(near.topLeft());
        QVERIFY(!grey.isEmpty());
        const QRectF expected = output::fitKeepingProportions(QSizeF(3, 4), photoBox);
        QVERIFY2(
            qAbs(grey.width() - expected.width()) < 3 && qAbs(grey.height() - expected.height()) < 3
                && qAbs(grey.center().x() - expected.center().x()) < 1.5,
            qPrintable(QStringLiteral("%1 %2 %3 %4").arg(grey.x()).arg(grey.y()).arg(grey.width()).arg(grey.height())));
        const auto pages = pdf::words(printing.pdfs().first());
        QCOMPARE(sheet::textIn(pages.first(), sheet::valueBoxOf(layout.boxes.first())), QStringLiteral("Una nota"));
    }

    void layoutNamingAMissingBoxFailsWithTheWarning()
    {
        QTemporaryDir dir;
        testing::ScriptedMessages messages;
        testing::ScriptedDialogs dialogs;
        testing::ScriptedPrinting printing(dir.path());
        const output::CardSheetLayout layout = sheetLayout(QStringLiteral("txtManca"));
        const output::CardSheetWindow window {
            "TfrmAnteprimaProva", " Anteprima di stampa", "Mostra anteprima", true, "Scheda prova", &layout};
        bool closed = false;
        pressAction(dialogs, closed);
        output::showCardSheet(nullptr, window, storage::Record(cardLayout()), QImage());
        QVERIFY(closed);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages.lastText(), output::cardSheetFailure);
        QVERIFY(output::cardSheetFailure.contains(QStringLiteral("fine.\n\r\n\rSi consiglia")));
        // The sheet failed to prepare: the warning comes instead of the preview.
        QVERIFY(printing.jobs().isEmpty());
    }

    // The real print path: the sheet goes to the printer chosen in the dialog on
    // A4 portrait, full page.
    void printWindowPrintsTheSheetOnTheChosenPrinter()
    {
        QTemporaryDir dir;
        testing::ScriptedDialogs dialogs;
        testing::ScriptedPrintDialog printDialog(dir.path());
        const output::CardSheetLayout layout = sheetLayout(QStringLiteral("txtNote"));
        const output::CardSheetWindow window {"TfrmStampaProva", " Stampa scheda", "Stampa", false,
                                              "Scheda prova",    &layout};
        storage::Record card(cardLayout());
        card.setValue(QStringLiteral("txtNote"), QStringLiteral("Una nota"));
        bool closed = false;
        pressAction(dialogs, closed);
        output::showCardSheet(nullptr, window, card, QImage());
        QVERIFY(closed);
        QCOMPARE(printDialog.asked().size(), 1);
        QCOMPARE(printDialog.asked()[0].lastPage, 1);
        QCOMPARE(pdf::pageCount(printDialog.pdfs().first()), 1);
        const auto pages = pdf::words(printDialog.pdfs().first());
        QVERIFY(qAbs(pages[0].size.width() - 210) < 0.5 && qAbs(pages[0].size.height() - 297) < 0.5);
        QCOMPARE(sheet::textIn(pages.first(), sheet::valueBoxOf(layout.boxes.first())), QStringLiteral("Una nota"));
    }

    // A printer that will not take a full-page A4 portrait sheet (one with
    // margins of its own, or without A4 paper) gets nothing: the card's warning
    // is shown, from the print window and from the preview window alike, and
    // no preview opens.
    void printerRefusingTheSheetShowsTheWarning_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<int>("refusal");
        using R = testing::ScriptedPrintDialog::Refusal;
        QTest::newRow("print, margins") << false << int(R::Margins);
        QTest::newRow("print, paper size") << false << int(R::PageSize);
        QTest::newRow("print, orientation") << false << int(R::Orientation);
        QTest::newRow("preview, margins") << true << int(R::Margins);
    }
    void printerRefusingTheSheetShowsTheWarning()
    {
        QFETCH(bool, preview);
        QFETCH(int, refusal);
        QTemporaryDir dir;
        testing::ScriptedMessages messages;
        testing::ScriptedDialogs dialogs;
        testing::ScriptedPrintDialog printDialog(dir.path());
        printDialog.refuseNext(testing::ScriptedPrintDialog::Refusal(refusal));
        const output::CardSheetLayout layout = sheetLayout(QStringLiteral("txtNote"));
        const output::CardSheetWindow window {
            preview ? "TfrmAnteprimaProva" : "TfrmStampaProva", "", "", preview, "Scheda prova", &layout};
        bool closed = false;
        pressAction(dialogs, closed);
        output::showCardSheet(nullptr, window, storage::Record(cardLayout()), QImage());
        QVERIFY(closed);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages.lastText(), output::cardSheetFailure);
        QVERIFY(!QFile::exists(printDialog.pdfs().first()));
    }
};

QTEST_MAIN(TestCardSheetWindow)
#include "test_card_sheet_window.moc"
