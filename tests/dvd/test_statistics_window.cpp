// The statistics of a collection, opened from the window of the whole
// collection: the bar charts hold the counts of the groups that window
// makes, each bar as long as its count against the largest; the totals read
// what reads as a number and count the rest; the loans out now; the sheet
// printed through the print path.
#include "dvd/DVD.h"
#include "output/BarChart.h"
#include "output/CollectionWindow.h"
#include "output/PdfReader.h"
#include "output/StatisticsWindow.h"
#include "storage/CardLayouts.h"
#include "storage/Loans.h"
#include "support/Bytes.h"
#include "support/LoanMaker.h"
#include "support/WindowTest.h"
#include "ui/PictureButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using output::CountedValue;

namespace {

// Serves twice: as the base name of the archive file and as the name handed to openCollection.
// printsTheSheet expects the literal "Western" in the sheet's heading, so a new name here needs a
// new text there.
const QString collection = QStringLiteral("Western");

struct Film {
    const char* genre;
    const char* year;
    const char* country;
    const char* director;
    const char* lead;
    const char* minutes;
    const char* price;
};
// The rows are picked so that grouping shows. "Western" and "western" make one group, and
// "Western, Commedia" counts in two, which gives 3 and 2. The lengths and prices mix plain
// numbers, numbers with a unit or a currency sign, words and blanks. A change to any row shifts
// the figures expected in showsTheCountsOfTheGroups.
const Film films[] = {
    {"Western", "1966", "Italia, Spagna", "Sergio Leone", "Clint Eastwood", "178", "9,90"},
    {"western", "1968", "Italia", "Sergio Leone", "Henry Fonda", "165 min", "€ 12,50"},
    {"Western, Commedia", "1973", "Italia", "Tonino Valerii", "Terence Hill", "circa due ore", "gratis"},
    {"Commedia", "circa 1985", "Francia", "", "Terence Hill", "", ""},
};
constexpr int filmCount = int(std::size(films));

// Turns a body without a result into a script that answers with the dialog's own result, read
// after the body has run, so a button the body clicks can decide it. The body is captured by value
// because the script runs after this function has returned.
testing::ScriptedDialogs::Script script(std::function<void(QDialog&)> body)
{
    return [body](QDialog& d) {
        body(d);
        return d.result();
    };
}

// A missing chart comes back as one value, "no chart" with -1, which no real count can equal. The
// comparison then fails with a readable text instead of a null pointer being followed, and a
// missing chart stays distinct from one without bars.
QList<CountedValue> chartValues(QDialog& d, const char* name)
{
    auto* chart = d.findChild<output::BarChart*>(QLatin1String(name));
    return chart ? chart->values() : QList<CountedValue> {{QStringLiteral("no chart"), -1}};
}

QString labelText(QDialog& d, const char* name)
{
    auto* label = d.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("no label");
}

} // namespace

class TestStatisticsWindow : public testing::WindowTest {
    Q_OBJECT

public:
    TestStatisticsWindow() : WindowTest(Messages | Dialogs) {}

private:
    TfrmDVD* form = nullptr;

    QString archive() const { return dir->filePath(collection + QStringLiteral(".dvd")); }

    // Clicks the button, then looks through the top-level widgets for the window by its object
    // name, passing over hidden ones. Gives null when no such window is open, so callers check the
    // result before using it.
    output::TfrmCollezione* openCollectionWindow()
    {
        form->button(QStringLiteral("btnCollezione"))->click();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("TfrmCollezione") && w->isVisible())
                return qobject_cast<output::TfrmCollezione*>(w);
        return nullptr;
    }

private slots:
    void init()
    {
        // The base goes first: the archive and the loans below are written under its dir.
        WindowTest::init();
        // The day is fixed between the due dates of the first two loans, 10 and 30 March, so
        // exactly one is overdue whatever day the test runs on.
        storage::LoanToday::set(QDate(2026, 3, 15));
        // The callback's k counts from 1, hence films[k - 1]; the titles run from "Film 1" to
        // "Film 4".
        testing::writeCards(archive(), storage::dvdCardLayout(), filmCount, [](storage::Record& card, int k) {
            const Film& f = films[k - 1];
            card.setValue(QStringLiteral("txtTitolo"), QStringLiteral("Film %1").arg(k));
            card.setValue(QStringLiteral("txtGenere"), QString::fromUtf8(f.genre));
            card.setValue(QStringLiteral("txtAnno"), QString::fromUtf8(f.year));
            card.setValue(QStringLiteral("txtNazione"), QString::fromUtf8(f.country));
            card.setValue(QStringLiteral("txtRegista"), QString::fromUtf8(f.director));
            card.setValue(QStringLiteral("txtProtagonista"), QString::fromUtf8(f.lead));
            card.setValue(QStringLiteral("txtDurata"), QString::fromUtf8(f.minutes));
            card.setValue(QStringLiteral("txtPrezzo"), QString::fromUtf8(f.price));
        });
        const QString loans = storage::loansPath(archive());
        QVERIFY(storage::appendLoan(loans, testing::loan(1, "Anna", "01/03/2026", "10/03/2026")).ok); // overdue
        QVERIFY(storage::appendLoan(loans, testing::loan(2, "Bruno", "01/03/2026", "30/03/2026")).ok);
        QVERIFY(storage::appendLoan(loans, testing::loan(9, "Carla", "01/03/2026")).ok); // no such card
        // The form is made once the cards and loans are on disk, so that opening the collection
        // finds them there.
        form = new TfrmDVD;
        form->show();
        form->openCollection(archive(), collection);
    }

    void cleanup()
    {
        delete form;
        // Objects released with deleteLater wait for an event loop. Delivering those events here
        // destroys them before the next test, whose openCollectionWindow searches the top-level
        // widgets by name and could otherwise meet an old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        storage::LoanToday::set(QDate());
        WindowTest::cleanup();
    }

    // The charts, the totals and the loans of the collection, with the
    // groups' own values; the bars as long as their counts.
    void showsTheCountsOfTheGroups()
    {
        output::TfrmCollezione* window = openCollectionWindow();
        QVERIFY(window);
        auto* button = window->findChild<QPushButton*>(QStringLiteral("btnStatistiche"));
        QVERIFY(button);
        // A failed check inside the script leaves just the lambda, not the test. The flag is set
        // after the last check, so QVERIFY(shown) below also catches a dialog that did not open.
        bool shown = false;
        // Queued before the click, since the dialog opens and is answered while button->click() is
        // still running.
        dialogs->next(script([&](QDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("TfrmStatistiche"));
            QCOMPARE(labelText(d, "lblSchede"), QStringLiteral("Schede nella collezione: 4"));
            QCOMPARE(chartValues(d, "chtGeneri"),
                     (QList<CountedValue> {{QStringLiteral("Western"), 3}, {QStringLiteral("Commedia"), 2}}));
            // "circa 1985" lands in 1980-1989: the year is found inside the text.
            QCOMPARE(chartValues(d, "chtDecenni"), (QList<CountedValue> {{QStringLiteral("1960-1969"), 2},
                                                                         {QStringLiteral("1970-1979"), 1},
                                                                         {QStringLiteral("1980-1989"), 1}}));
            // The first film names two countries, so four cards give five counts. Francia stands
            // before Spagna although Spagna comes first in the archive: equal counts follow the
            // alphabet.
            QCOMPARE(chartValues(d, "chtNazioni"), (QList<CountedValue> {{QStringLiteral("Italia"), 3},
                                                                         {QStringLiteral("Francia"), 1},
                                                                         {QStringLiteral("Spagna"), 1}}));
            QCOMPARE(chartValues(d, "chtRegisti"), (QList<CountedValue> {{QStringLiteral("Sergio Leone"), 2},
                                                                         {QStringLiteral("Tonino Valerii"), 1}}));
            // The fourth film has no director. It gets no bar and is counted in this label
            // instead.
            QCOMPARE(labelText(d, "lblSenzaRegisti"), QStringLiteral("Senza valore: 1"));
            QCOMPARE(chartValues(d, "chtProtagonisti").first(), (CountedValue {QStringLiteral("Terence Hill"), 2}));

            // Each bar against the largest of its chart.
            auto* genres = d.findChild<output::BarChart*>(QStringLiteral("chtGeneri"));
            // Commedia has 2 and Western 3, so the widths should stand at about 0.667. Widths are
            // whole pixels, hence the tolerance of 0.02.
            const double ratio = double(genres->barRect(1).width()) / double(genres->barRect(0).width());
            QVERIFY2(std::abs(ratio - 2.0 / 3.0) < 0.02, qPrintable(QString::number(ratio)));

            // What does not read as a number is counted apart; the loan of a
            // card the collection lacks is none of its loans.
            QVERIFY2(labelText(d, "lblDurata").contains(QStringLiteral("5 ore e 43 minuti")),
                     qPrintable(labelText(d, "lblDurata")));
            // 9,90 and "€ 12,50" make 22,40; "gratis" adds nothing.
            QVERIFY2(labelText(d, "lblPrezzo").contains(QStringLiteral("22,40")),
                     qPrintable(labelText(d, "lblPrezzo")));
            // Two loans are on cards of this collection and one of them is overdue. The check
            // looks for the two digits anywhere in the text, not for its wording.
            QVERIFY2(labelText(d, "lblPrestiti").contains(QLatin1Char('2'))
                         && labelText(d, "lblPrestiti").contains(QLatin1Char('1')),
                     qPrintable(labelText(d, "lblPrestiti")));
            shown = true;
            d.findChild<QPushButton*>(QStringLiteral("btnChiudi"))->click();
        }));
        button->click();
        QVERIFY(shown);
        QCOMPARE(dialogs->shown(), QStringList {QStringLiteral("TfrmStatistiche")});
        QVERIFY(messages->asked().isEmpty());
    }

    // The sheet goes through the print path: its title and its figures on the page.
    void printsTheSheet()
    {
        if (!pdf::haveTools())
            QSKIP("poppler-utils (pdftotext, pdftoppm) not installed");
        output::TfrmCollezione* window = openCollectionWindow();
        QVERIFY(window);
        // Stands before the click so that the printing is caught and its PDF can be read back.
        testing::ScriptedPrinting printing(dir->path());
        dialogs->next(script([&](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("btnStampa"))->click(); }));
        window->findChild<QPushButton*>(QStringLiteral("btnStatistiche"))->click();
        QCOMPARE(printing.pdfs().size(), 1);
        const auto pages = pdf::layoutLines(printing.pdfs().value(0));
        QVERIFY(!pages.isEmpty());
        const QString page = pages[0].join(QLatin1Char('\n'));
        QVERIFY2(page.contains(QStringLiteral("Statistiche della collezione: Western")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("Sergio Leone")), qPrintable(page));
    }

    // An empty collection: the count and no chart.
    void anEmptyCollection()
    {
        // Empties the archive after init has already opened it in the form, so the count of none
        // has to come from the file as it is when the collection window opens.
        testing::writeBytes(archive(), QByteArray());
        output::TfrmCollezione* window = openCollectionWindow();
        QVERIFY(window);
        dialogs->next(script([&](QDialog& d) {
            QCOMPARE(labelText(d, "lblSchede"), QStringLiteral("Nessuna scheda nella collezione."));
            QVERIFY(!d.findChild<output::BarChart*>());
        }));
        window->findChild<QPushButton*>(QStringLiteral("btnStatistiche"))->click();
        QCOMPARE(dialogs->shown().size(), 1);
    }
};

// The test shows real widgets, so it needs the QApplication this macro makes.
QTEST_MAIN(TestStatisticsWindow)
#include "test_statistics_window.moc"
