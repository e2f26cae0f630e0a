// The DVD card sheet printed and previewed from the DVD editor, read back from
// the PDF with poppler: every caption and value in its box, values cut at the
// box's edge and printed as typed, the photo fitted into its box, preview and
// paper alike, and the failure message.
#include "dvd/DVD.h"
#include "dvd/DvdSheet.h"
#include "output/SheetReading.h"
#include "storage/CardLayouts.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordFile.h"
#include "support/WindowTest.h"
#include "ui/PictureButton.h"
#include "ui/PictureFrame.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString collection = QStringLiteral("Film d'autore");

// A distinct value for every field of the sheet: "Valore Regista", ...
QString fixtureValue(const QString& field) { return QStringLiteral("Valore ") + field.mid(3); }

// The sheet as it is meant to be, written here independently of the program's table:
// x, y, width in mm from the printable area's corner, caption, source box.
output::CardSheetLayout expectedLayout()
{
    output::CardSheetLayout l;
    l.photoBox = QRectF(1, 16, 188, 106);
    l.boxes = {
        {1, 125, 93, "REGISTA", "txtRegista"},
        {96, 125, 93, "NAZIONE", "txtNazione"},
        {1, 139, 93, "ANNO PRODUZIONE", "txtAnno"},
        {96, 139, 93, "PROTAGONISTA", "txtProtagonista"},
        {1, 153, 93, "DISTRIBUZIONE", "txtDistribuzione"},
        {96, 153, 93, "GENERE", "txtGenere"},
        {1, 167, 93, "LINGUA ORIGINALE", "txtLingua"},
        {96, 167, 93, "ALTRE LINGUE", "txtAltreLingue"},
        {1, 181, 93, "TITOLO ORIGINALE", "txtOriginale"},
        {96, 181, 93, "SOTTOTITOLI", "txtSottotitoli"},
        {1, 195, 93, "COLLANA", "txtCollana"},
        {96, 195, 93, "PREMI E RICONOSCIMENTI", "txtPremi"},
        {1, 209, 93, "POSIZIONE SU SCAFFALE", "txtPosizione"},
        {96, 209, 93, "CODICE SU ETICHETTA", "txtEtichetta"},
        {1, 223, 93, "DURATA", "txtDurata"},
        {96, 223, 93, "PREZZO", "txtPrezzo"},
        {1, 237, 188, "CAST", "txtCast"},
        {1, 251, 188, "GIUDIZIO", "txtGiudizio"},
        {1, 265, 188, "NOTE", "txtNote"},
    };
    return l;
}

QImage redPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}
} // namespace

class TestDvdSheet : public testing::WindowTest {
    Q_OBJECT

public:
    TestDvdSheet() : WindowTest(Messages | Dialogs) {}

private:
    TfrmDVD* form_ = nullptr;
    testing::ScriptedPrinting* printing_ = nullptr;
    QStringList windowTexts_; // objectName, caption, action button text of the last window
    bool windowClosed_ = false; // the last window closed itself after its button

    QLineEdit* box(const QString& name) const { return form_->box(name); }

    void fillEveryBox()
    {
        for (const output::LabelledBox& b : expectedLayout().boxes)
            box(b.source)->setText(fixtureValue(b.source));
        box(QStringLiteral("txtTitolo"))->setText(QStringLiteral("Il titolo del film"));
    }

    // Opens the window through the editor's button and presses its action button.
    void runWindow(const char* editorButton, bool pressAction = true)
    {
        dialogs->next([this, pressAction](QDialog& d) {
            windowTexts_ = {d.objectName(), d.windowTitle(),
                            d.findChild<QPushButton*>(QStringLiteral("btnStampa"))->text()};
            QTest::mouseClick(
                d.findChild<QPushButton*>(pressAction ? QStringLiteral("btnStampa") : QStringLiteral("btnAnnulla")),
                Qt::LeftButton);
            windowClosed_ = !d.isVisible();
            return d.result();
        });
        form_->button(QLatin1String(editorButton))->click();
    }

    pdf::Page printedPage()
    {
        const auto pages = pdf::words(printing_->pdfs().last());
        if (pages.size() != 1)
            return {};
        return pages.first();
    }

private slots:
    void initTestCase()
    {
        if (!pdf::haveTools())
            QSKIP("poppler-utils (pdftotext, pdftoppm) not installed");
    }

    void init()
    {
        WindowTest::init();
        dir->keepWhenAsked();
        QDir(dir->path()).mkdir(QStringLiteral("pdf"));
        printing_ = new testing::ScriptedPrinting(dir->filePath(QStringLiteral("pdf")));
        form_ = new TfrmDVD;
        form_->label(QStringLiteral("lblFile"))->setText(dir->filePath(collection + QStringLiteral(".dvd")));
        form_->label(QStringLiteral("lblNome"))->setText(collection);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_));
    }

    void cleanup()
    {
        delete form_;
        delete printing_;
        WindowTest::cleanup();
    }

    void windowsAreDescribedAndSendThePortraitSheetToTheirResult_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("preview");
        QTest::newRow("preview") << "cmdAnteprima"
                                 << QStringList {"TfrmAnteprimaDVD", " Anteprima di stampa", "Mostra anteprima"}
                                 << true;
        QTest::newRow("print") << "cmdStampa" << QStringList {"TfrmStampaDVD", " Stampa scheda", "Stampa"} << false;
    }

    void windowsAreDescribedAndSendThePortraitSheetToTheirResult()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, texts);
        QFETCH(bool, preview);
        runWindow(qPrintable(button));
        QCOMPARE(windowTexts_, texts);
        QCOMPARE(dialogs->shown(), QStringList {texts.first()});
        QCOMPARE(printing_->jobs().size(), 1);
        const ui::PrintJob& job = printing_->jobs().first();
        QCOMPARE(job.documentName, QStringLiteral("Scheda DVD"));
        QCOMPARE(job.orientation, QPageLayout::Portrait);
        QCOMPARE(job.preview, preview);
        QCOMPARE(messages->count(), 0);
        QVERIFY(windowClosed_);

        // "Annulla" closes the window and prints nothing.
        windowClosed_ = false;
        runWindow(qPrintable(button), false);
        QVERIFY(windowClosed_);
        QCOMPARE(printing_->jobs().size(), 1);
    }

    void everyCaptionAndValueLiesInItsBox()
    {
        fillEveryBox();
        runWindow("cmdStampa");
        QCOMPARE(dvd::dvdSheetLayout().boxes.size(), expectedLayout().boxes.size());
        const pdf::Page page = printedPage();
        QVERIFY(qAbs(page.size.width() - 210) < 0.5 && qAbs(page.size.height() - 297) < 0.5);
        sheet::verifyBoxes(page, expectedLayout(), fixtureValue);
        if (QTest::currentTestFailed())
            return;
        // The collection name on its line at the top, the title centred on its strip.
        sheet::verifyText(page, sheet::onSheet(QRectF(1, 0.5, 188, 4)), collection, false, 0);
        sheet::verifyText(page, sheet::onSheet(QRectF(1, 5, 188, 8)), QStringLiteral("Il titolo del film"), true);
    }

    void valuesAreCutTrimmedAndPrintedAsTyped()
    {
        // A card read from the file, then edited on screen without saving.
        storage::Record stored(storage::dvdCardLayout());
        stored.setValue(QStringLiteral("txtTitolo"), QStringLiteral("Titolo salvato"));
        stored.setValue(QStringLiteral("txtRegista"), QStringLiteral("Regista salvato"));
        {
            storage::RecordFile file(form_->label(QStringLiteral("lblFile"))->text(),
                                     storage::dvdCardLayout().recordSize());
            QVERIFY(file.open());
            QCOMPARE(file.append(stored.encode()), qint64(1));
        }
        form_->button(QStringLiteral("cmdPrimo"))->click();
        QCOMPARE(box(QStringLiteral("txtTitolo"))->text(), QStringLiteral("Titolo salvato"));

        const QString longCast = QStringLiteral("Attore ") + QString(240, QLatin1Char('W'));
        box(QStringLiteral("txtTitolo"))->setText(QStringLiteral("Titolo modificato"));
        box(QStringLiteral("txtNazione"))->setText(QStringLiteral("[x] e [Titolo]"));
        box(QStringLiteral("txtAnno"))->setText(QStringLiteral("   1999   "));
        box(QStringLiteral("txtCast"))->setText(longCast);
        runWindow("cmdAnteprima");
        const pdf::Page page = printedPage();
        const output::CardSheetLayout expected = expectedLayout();
        const auto& boxes = expected.boxes;
        const auto boxFor = [&](const char* source) {
            return *std::find_if(boxes.begin(), boxes.end(),
                                 [&](const output::LabelledBox& b) { return b.source == QLatin1String(source); });
        };

        sheet::verifyText(page, sheet::onSheet(QRectF(1, 5, 188, 8)), QStringLiteral("Titolo modificato"), true);
        sheet::verifyText(page, sheet::valueBoxOf(boxFor("txtRegista")), QStringLiteral("Regista salvato"), false);
        sheet::verifyText(page, sheet::valueBoxOf(boxFor("txtNazione")), QStringLiteral("[x] e [Titolo]"), false);
        sheet::verifyText(page, sheet::valueBoxOf(boxFor("txtAnno")), QStringLiteral("1999"), false);
        // Empty boxes stay empty, their captions still print.
        QCOMPARE(sheet::textIn(page, sheet::valueBoxOf(boxFor("txtPrezzo"))), QString());
        QCOMPARE(sheet::textIn(page, sheet::stripOf(boxFor("txtPrezzo"))), QStringLiteral("PREZZO"));

        // The long value: cut inside its box on one line, never wrapped below it.
        const QRectF castBox = sheet::valueBoxOf(boxFor("txtCast"));
        const QList<pdf::Word> cast = sheet::wordsIn(page, castBox.adjusted(0, 0, 0, 2.5));
        QCOMPARE(cast.size(), 2);
        QCOMPARE(cast[0].text, QStringLiteral("Attore"));
        QVERIFY(cast[1].text.size() > 50 && cast[1].text.size() < 240);
        QCOMPARE(cast[1].text, QString(cast[1].text.size(), QLatin1Char('W')));
        QVERIFY2(cast[1].box.right() <= castBox.right() - 1 + sheet::tolerance, cast[1].describe().constData());
        QVERIFY(castBox.contains(cast[1].box.center()));
        QCOMPARE(box(QStringLiteral("txtCast"))->text(), longCast); // the card is untouched
    }

    void photoKeepsItsProportionsInsideItsBox_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("tall") << QSize(120, 480);
        QTest::newRow("wide") << QSize(900, 150);
        QTest::newRow("small") << QSize(30, 20);
    }

    void photoKeepsItsProportionsInsideItsBox()
    {
        QFETCH(QSize, size);
        form_->photoFrame()->setImage(redPicture(size));
        runWindow("cmdStampa");
        const int dpi = 100;
        const QRectF red = sheet::pixelsOf(pdf::image(printing_->pdfs().last(), dpi), dpi);
        const QRectF photoBox = sheet::onSheet(expectedLayout().photoBox);
        const double pixel = 25.4 / dpi;
        QVERIFY(!red.isEmpty());
        QVERIFY(photoBox.adjusted(-pixel, -pixel, pixel, pixel).contains(red));
        // Fills the box in one direction, centred in the other, proportions kept.
        const QSizeF fitted = QSizeF(size).scaled(photoBox.size(), Qt::KeepAspectRatio);
        QVERIFY2(qAbs(red.width() - fitted.width()) < 2 * pixel && qAbs(red.height() - fitted.height()) < 2 * pixel,
                 qPrintable(QStringLiteral("%1 x %2 mm").arg(red.width()).arg(red.height())));
        QVERIFY(qAbs(red.center().x() - photoBox.center().x()) < 2 * pixel);
        QVERIFY(qAbs(red.center().y() - photoBox.center().y()) < 2 * pixel);
    }

    void previewAndPaperGiveTheSamePage()
    {
        fillEveryBox();
        form_->photoFrame()->setImage(redPicture(QSize(300, 200)));
        runWindow("cmdAnteprima");
        runWindow("cmdStampa");
        QCOMPARE(printing_->pdfs().size(), 2);
        const QImage preview = pdf::image(printing_->pdfs()[0], 50);
        const QImage paper = pdf::image(printing_->pdfs()[1], 50);
        QVERIFY(!preview.isNull());
        QCOMPARE(sheet::differingShare(preview, paper, 0), 0.0);

        // The same job drawn on a printer at its own resolution and on the PDF
        // writer gives the same picture: the painter places all in millimetres.
        const ui::PrintJob job = printing_->jobs().last();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString printerPdf = dir->filePath(QStringLiteral("printer.pdf"));
        printer.setOutputFileName(printerPdf);
        printer.setFullPage(true);
        printer.setPageLayout(ui::Printing::pageLayout(job.orientation));
        QVERIFY(job.render(printer));
        QVERIFY(sheet::differingShare(pdf::image(printerPdf, 50), paper) < 0.01);
    }

    void failureShowsTheWarningAndClosesTheWindow()
    {
        fillEveryBox();
        // A device that cannot be painted on: the PDF file cannot be created.
        delete printing_;
        printing_ = new testing::ScriptedPrinting(dir->filePath(QStringLiteral("missing/folder")));
        runWindow("cmdAnteprima");
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages->lastText(),
                 QStringLiteral("Attenzione: la visualizzazione dell'anteprima di stampa non è andata a buon fine."
                                "\n\r\n\rSi consiglia di ridurre le dimensioni della foto."));
        QCOMPARE(windowTexts_.first(), QStringLiteral("TfrmAnteprimaDVD"));
        QVERIFY(windowClosed_);
        QCOMPARE(box(QStringLiteral("txtRegista"))->text(), fixtureValue(QStringLiteral("txtRegista")));

        // A cancelled print dialog is no failure: no message, the window closes.
        delete printing_;
        printing_ = new testing::ScriptedPrinting(dir->filePath(QStringLiteral("pdf")));
        printing_->answerNext(false);
        windowClosed_ = false;
        runWindow("cmdStampa");
        QVERIFY(windowClosed_);
        QCOMPARE(messages->count(), 1);
        QVERIFY(printing_->pdfs().isEmpty());
    }
    // The look of the sheet read back from the file: type sizes and weights
    // from the words' boxes and the fonts, colours and outlines from the pixels.
    void sheetLooksAsDesigned()
    {
        fillEveryBox();
        runWindow("cmdStampa");
        const QString path = printing_->pdfs().last();
        QList<sheet::ExpectedText> texts = sheet::boxTexts(expectedLayout(), fixtureValue);
        texts.append({QRectF(1, 0.5, 188, 4), collection, 7, false});
        texts.append({QRectF(1, 5, 188, 8), QStringLiteral("Il titolo del film"), 12, false});
        sheet::verifyType(path, printedPage(), texts);
        if (QTest::currentTestFailed())
            return;
        sheet::verifyColours(path, expectedLayout(), QRectF(1, 5, 188, 8));
    }
};

QTEST_MAIN(TestDvdSheet)
#include "test_dvd_sheet.moc"
