// The list report printed through the print seam into a PDF and read back with
// poppler: title, every line in order, the footer with the date, lines running
// on over pages without loss, the empty list, the cancelled print dialog, the
// pages chosen in the dialog and a failed print told to the user.
#include "PdfReader.h"
#include "output/ListReport.h"
#include "output/core/ListReportPages.h"
#include "support/ScriptedSeams.h"

#include <QDate>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fixed-width lines as the search windows build them, each one distinct.
QStringList fixtureLines(int count)
{
    QStringList lines;
    // Each line is 89 characters: the title padded to 55, the director to 30, then a four-digit
    // year. The number in the title keeps lines distinct where the year repeats: 1 and 101 both
    // end in 1901, and 100 gives 1900.
    for (int n = 1; n <= count; ++n)
        lines.append(QStringLiteral("Film numero %1").arg(n).leftJustified(55)
                     + QStringLiteral("Regista %1").arg(n).leftJustified(30)
                     + QStringLiteral("19%1").arg(n % 100, 2, 10, QLatin1Char('0')));
    return lines;
}

// The padding between columns collapses to single blanks, the form in which the printed text is
// compared. Comparisons through this helper check words and their order, not column positions.
QString simplified(const QString& s) { return s.simplified(); }

const QString today() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// Tests that print declare the temporary folder before the scripted seam, so the seam is destroyed
// first and the folder it was given still exists until then. The seam must be in place before
// printListReport is called.
class TestListReport : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so a skip here also covers
    // the tests that read no PDF.
    void init()
    {
        if (!pdf::haveTools())
            QSKIP("poppler-utils (pdftotext, pdftoppm) not installed");
    }

    void printsTitleLinesAndFooterOnLandscapeA4()
    {
        QTemporaryDir dir;
        testing::ScriptedPrinting printing(dir.path());
        const QStringList lines = fixtureLines(12);
        QVERIFY(output::printListReport(nullptr, QStringLiteral("Riepilogo DVD in archivio"), lines));

        QCOMPARE(printing.jobs().size(), 1);
        const ui::PrintJob& job = printing.jobs().first();
        // The job name is fixed and differs from the title passed in, which appears on the page
        // itself.
        QCOMPARE(job.documentName, QStringLiteral("Riepilogo dati"));
        QCOMPARE(job.orientation, QPageLayout::Landscape);
        QVERIFY(!job.preview);

        const auto pages = pdf::words(printing.pdfs().first());
        QCOMPARE(pages.size(), 1);
        QVERIFY(qAbs(pages[0].size.width() - 297) < 0.5 && qAbs(pages[0].size.height() - 210) < 0.5);
        // Sizes are in millimetres. The 297 x 210 sheet less 10 on each side leaves 277 x 190, and
        // the rectangle is 0.1 wider on each side to allow for rounding.
        for (const pdf::Word& w : pages[0].words) // nothing in the margins
            QVERIFY2(QRectF(9.9, 9.9, 277.2, 190.2).contains(w.box), w.describe().constData());

        const auto text = pdf::layoutLines(printing.pdfs().first());
        QCOMPARE(text.size(), 1);
        QStringList expected {QStringLiteral("Riepilogo DVD in archivio")};
        for (const QString& line : lines)
            expected.append(simplified(line));
        expected.append(QStringLiteral("Stampa eseguita in data ") + today());
        QCOMPARE(text[0], expected);
    }

    void longListRunsOnOverPagesWithNoLineLostOrCut()
    {
        QTemporaryDir dir;
        testing::ScriptedPrinting printing(dir.path());
        QStringList lines = fixtureLines(200);
        // The longest line a page can hold in full is kept whole; a longer one is
        // cut inside the page, never wrapped onto a second row.
        lines[7] = QString(150, QLatin1Char('x')) + QStringLiteral(" FINE");
        // Far more characters than the 155 of the line before it, so this one has to be cut.
        lines[8] = QString(400, QLatin1Char('y'));
        QVERIFY(output::printListReport(nullptr, QStringLiteral("Riepilogo schede attori in archivio"), lines));

        const auto text = pdf::layoutLines(printing.pdfs().first());
        const int perPage = output::listreport::linesPerPage();
        // Division rounded up: if a page held 60 lines, (200 + 59) / 60 would give 4 pages.
        QCOMPARE(text.size(), (200 + perPage - 1) / perPage);
        // With three pages at least one is neither first nor last. This holds only while
        // linesPerPage() is 99 or less.
        QVERIFY(text.size() >= 3);
        QStringList printed;
        for (const QStringList& page : text) {
            QCOMPARE(page.first(), QStringLiteral("Riepilogo schede attori in archivio"));
            QCOMPARE(page.last(), QStringLiteral("Stampa eseguita in data ") + today());
            // Drops the title row and the footer row, so the rows of successive pages join into
            // one list in print order.
            printed += page.mid(1, page.size() - 2);
        }
        // A long line wrapped onto a second row would push this count above 200.
        QCOMPARE(printed.size(), 200);
        for (int i = 0; i < 200; ++i) {
            if (i == 8) {
                // The exact cut depends on the page width, so only bounds are checked: at least
                // 100 characters are printed, and fewer than 400.
                QVERIFY(printed[i].startsWith(QString(100, QLatin1Char('y'))));
                QVERIFY(printed[i].size() < 400);
            } else {
                QCOMPARE(printed[i], simplified(lines[i]));
            }
        }

        // Lines stay between the bands and inside the margins on every page.
        for (const pdf::Page& page : pdf::words(printing.pdfs().first()))
            for (const pdf::Word& w : page.words) {
                QVERIFY2(QRectF(9.9, 9.9, 277.2, 190.2).contains(w.box), w.describe().constData());
                // Only words that start a fixture line are tested, because the title and footer
                // words lie inside the bands and would fail. The body runs from the 10 mm margin
                // plus the title band down to 200, which is 210 less the bottom margin, minus the
                // footer band.
                if (w.text.startsWith(QLatin1String("Film")))
                    QVERIFY(w.box.top() > 10 + output::listreport::titleHeight
                            && w.box.bottom() < 200 - output::listreport::footerHeight);
            }
    }

    void emptyListPrintsTitleAndFooterOnly()
    {
        QTemporaryDir dir;
        testing::ScriptedPrinting printing(dir.path());
        QVERIFY(output::printListReport(nullptr, QStringLiteral("Riepilogo DVD in archivio"), {}));
        const auto text = pdf::layoutLines(printing.pdfs().first());
        // One inner list means one page: an empty list still yields a page, with no blank row
        // between title and footer.
        QCOMPARE(text, (QList<QStringList> {{QStringLiteral("Riepilogo DVD in archivio"),
                                             QStringLiteral("Stampa eseguita in data ") + today()}}));
    }

    void cancelledPrintDialogPrintsNothing()
    {
        QTemporaryDir dir;
        testing::ScriptedPrinting printing(dir.path());
        // The answer is queued and must be set before the print call that uses it up.
        printing.answerNext(false);
        QVERIFY(!output::printListReport(nullptr, QStringLiteral("Riepilogo"), fixtureLines(3)));
        // The request is recorded even though it was refused, which shows that the dialog was
        // reached and that the false result came from the answer.
        QCOMPARE(printing.jobs().size(), 1);
        QVERIFY(printing.pdfs().isEmpty());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // The real print path: the dialog offers every page of the report, counted
    // before it shows, and only the pages chosen there reach the paper.
    void printsOnlyThePagesChosenInTheDialog()
    {
        QTemporaryDir dir;
        testing::ScriptedPrintDialog dialog(dir.path());
        dialog.chooseNext(QStringLiteral("2-3"));
        const int perPage = output::listreport::linesPerPage();
        // Three full pages and a fourth with 5 lines, so the range 2-3 leaves out a page at both
        // ends.
        const QStringList lines = fixtureLines(3 * perPage + 5);
        QVERIFY(output::printListReport(nullptr, QStringLiteral("Riepilogo DVD in archivio"), lines));

        QCOMPARE(dialog.asked().size(), 1);
        QCOMPARE(dialog.asked()[0].documentName, QStringLiteral("Riepilogo dati"));
        QCOMPARE(dialog.asked()[0].firstPage, 1);
        // The dialog is offered all 4 pages, while the PDF checked next holds only the 2 chosen.
        QCOMPARE(dialog.asked()[0].lastPage, 4);
        QCOMPARE(pdf::pageCount(dialog.pdfs().first()), 2);
        const auto text = pdf::layoutLines(dialog.pdfs().first());
        QCOMPARE(text.size(), 2);
        QStringList printed;
        for (const QStringList& page : text) {
            QCOMPARE(page.first(), QStringLiteral("Riepilogo DVD in archivio"));
            QCOMPARE(page.last(), QStringLiteral("Stampa eseguita in data ") + today());
            printed += page.mid(1, page.size() - 2);
        }
        QStringList expected;
        for (const QString& line : lines.mid(perPage, 2 * perPage))
            expected.append(simplified(line));
        QCOMPARE(printed, expected);
        const auto pages = pdf::words(dialog.pdfs().first());
        QVERIFY(qAbs(pages[0].size.width() - 297) < 0.5 && qAbs(pages[0].size.height() - 210) < 0.5);
    }

    // A print that fails is told; a cancelled one is not.
    void failedPrintIsToldAndCancelledIsNot_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("told");
        QTest::newRow("printer refuses the page") << QStringLiteral("refuse") << true;
        QTest::newRow("printer cannot be drawn on") << QStringLiteral("cannot begin") << true;
        QTest::newRow("dialog cancelled") << QStringLiteral("cancel") << false;
    }
    void failedPrintIsToldAndCancelledIsNot()
    {
        QFETCH(QString, how);
        QFETCH(bool, told);
        QTemporaryDir dir;
        testing::ScriptedMessages messages;
        // The subfolder "manca" is never created, so the output file cannot be opened there and
        // painting cannot begin.
        testing::ScriptedPrintDialog dialog(
            how == QLatin1String("cannot begin") ? dir.filePath(QStringLiteral("manca/qui")) : dir.path());
        if (how == QLatin1String("refuse"))
            dialog.refuseNext(testing::ScriptedPrintDialog::Refusal::Margins);
        if (how == QLatin1String("cancel"))
            dialog.cancelNext();
        // The result is false in all three rows, so a caller cannot tell a failure from a cancel
        // by it; only the message differs.
        QVERIFY(!output::printListReport(nullptr, QStringLiteral("Riepilogo"), fixtureLines(3)));
        // A failed print may leave an empty file behind, so either no file or one of zero bytes is
        // accepted.
        QVERIFY(!QFile::exists(dialog.pdfs().first()) || QFileInfo(dialog.pdfs().first()).size() == 0);
        if (!told) {
            QCOMPARE(messages.count(), 0);
            return;
        }
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages.lastText(), QStringLiteral("Attenzione: si è verificato un errore durante la stampa. "
                                                     "Verificare la stampante e riprovare."));
    }

    // The pages are a function of title, lines and date alone.
    void pagesCarryTheGivenDateAndSplitTheLines()
    {
        const QStringList lines = fixtureLines(100);
        // Calls the page builder directly with a fixed date, so no printer or PDF is involved and
        // the footer text does not depend on the day of the run.
        const auto pages = output::listReportPages(QStringLiteral("T"), lines, QDate(2024, 3, 7));
        const int perPage = output::listreport::linesPerPage();
        QCOMPARE(pages.size(), (100 + perPage - 1) / perPage);
        QStringList joined;
        for (const output::Page& page : pages) {
            QCOMPARE(page.memo(QStringLiteral("TXTPAGINA"))->text,
                     QStringLiteral("Stampa eseguita in data 07/03/2024"));
            QCOMPARE(page.memo(QStringLiteral("txtTitolo"))->text, QStringLiteral("T"));
            // A page keeps its lines in one memo, separated by line feeds. The joined result is
            // compared without simplifying, so the padding blanks must survive too.
            joined += page.memo(QStringLiteral("txtRiepilogo"))->text.split(QLatin1Char('\n'));
        }
        QCOMPARE(joined, lines);
        // An empty list still gives a first page, but the lines memo is absent from it rather than
        // present with empty text.
        QVERIFY(!output::listReportPages(QStringLiteral("T"), {}, QDate(2024, 3, 7))
                     .first()
                     .memo(QStringLiteral("txtRiepilogo")));
    }
    // Columns line up on paper: each column of the fixed-width lines starts at
    // the same x on every printed line, whatever letters fill the columns before
    // it, and every character takes the same advance (the pitch stays fixed).
    void columnsStartAtTheSameXOnEveryLine()
    {
        QTemporaryDir dir;
        testing::ScriptedPrinting printing(dir.path());
        // Narrow and wide letters in titles shorter than 55 characters: in a proportional font the
        // columns after them would shift from line to line.
        const QStringList titles = {QStringLiteral("iiiiiiiiiiiiiiiiiiii"), QStringLiteral("WWWWWWWWWWWWWWWWWWWW"),
                                    QStringLiteral("Mm"), QStringLiteral("L'età dell'oro")};
        const QStringList directors = {QStringLiteral("lil"), QStringLiteral("MWMWMWMWMWMW"), QStringLiteral("Èva"),
                                       QStringLiteral("i i i i i")};
        QStringList lines;
        for (int n = 0; n < titles.size(); ++n)
            lines.append(titles[n].leftJustified(55) + QStringLiteral("  Regista: ") + directors[n].leftJustified(30)
                         + QStringLiteral("  Anno: 19%1").arg(60 + n));
        QVERIFY(output::printListReport(nullptr, QStringLiteral("Riepilogo DVD in archivio"), lines));
        const auto pages = pdf::words(printing.pdfs().first());
        QCOMPARE(pages.size(), 1);

        // The printed lines: words between the bands, grouped by their row.
        QMap<int, QList<pdf::Word>> rows;
        for (const pdf::Word& w : pages[0].words)
            if (w.box.top() > 10 + output::listreport::titleHeight
                && w.box.bottom() < 200 - output::listreport::footerHeight)
                rows[qRound(w.box.center().y() * 10)].append(w);
        QCOMPARE(rows.size(), lines.size());
        const auto leftOf = [](const QList<pdf::Word>& row, const QString& text) {
            for (const pdf::Word& w : row)
                if (w.text == text)
                    return w.box.left();
            // A missing word gives -1, which is left of any printed word, so the order check on
            // the first line or the 0.05 comparison on a later one fails.
            return -1.0;
        };
        const QList<pdf::Word> first = rows.first();
        const double lineStart = first.first().box.left();
        // "Regista:" starts at character 57, after the 55 of the title column and two blanks. The
        // pitch below is this distance divided by 57.
        const double regista = leftOf(first, QStringLiteral("Regista:"));
        const double anno = leftOf(first, QStringLiteral("Anno:"));
        QVERIFY(regista > lineStart && anno > regista);
        int row = 0;
        for (const QList<pdf::Word>& words : rows) {
            const QString where = QStringLiteral("line %1: ").arg(++row);
            QVERIFY2(qAbs(words.first().box.left() - lineStart) < 0.05, qPrintable(where + words.first().describe()));
            QVERIFY2(qAbs(leftOf(words, QStringLiteral("Regista:")) - regista) < 0.05, qPrintable(where + "Regista:"));
            QVERIFY2(qAbs(leftOf(words, QStringLiteral("Anno:")) - anno) < 0.05, qPrintable(where + "Anno:"));
            // Every word is as wide as its letters at the one pitch of the first line.
            const double pitch = (regista - lineStart) / 57;
            // "Regista:" has 8 characters, so its box must be 8 pitches wide, within 0.05 mm.
            for (const pdf::Word& w : words)
                QVERIFY2(qAbs(w.box.width() - pitch * double(w.text.size())) < 0.05, qPrintable(where + w.describe()));
        }
    }
};

// The test class is defined in this source file, so its generated moc code has to be included
// after it; without that the program does not link.
QTEST_MAIN(TestListReport)
#include "test_list_report.moc"
