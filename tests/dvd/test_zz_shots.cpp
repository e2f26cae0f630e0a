/*
 * Takes full-screen pictures of the DVD editor and its loan, loan list and search windows, filled
 * with sample data. The date, cards, photos and loans are written first, then one editor is walked
 * through the cards so that each picture shows a different loan state. Windows opened on the way
 * are handled by scripts queued before the click that opens them. The pictures are not compared
 * with anything; they are meant to be looked at.
 */
#include "dvd/DVD.h"
#include "dvd/LoanBand.h"
#include "editor/Trova.h"
#include "storage/CardLayouts.h"
#include "storage/Loans.h"
#include "storage/PhotoStore.h"
#include "support/Bytes.h"
#include "support/WindowTest.h"
#include "ui/PictureButton.h"
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QScreen>

class Shots : public testing::WindowTest {
    Q_OBJECT
public:
    Shots() : WindowTest(Messages | Dialogs) {}
private slots:
    void shots()
    {
        // Today is fixed so that the loan states don't depend on the day of the run: card 2, due
        // 01/03/2026, is 14 days late, while card 1, due 20/03/2026, has 5 days left.
        storage::LoanToday::set(QDate(2026, 3, 15));
        const QString archive = dir->filePath("Western.dvd");
        // Card numbers k start at 1, hence at(k-1). The list needs at least as many titles as
        // there are cards.
        testing::writeCards(archive, storage::dvdCardLayout(), 6, [](storage::Record& card, int k) {
            card.setValue("txtTitolo", QStringList{"Ombre rosse","Il fiume rosso","Sentieri selvaggi","Un dollaro d'onore","Mezzogiorno di fuoco","Il mucchio selvaggio"}.at(k-1));
            card.setValue("txtRegista", "John Ford");
            card.setValue("txtAnno", "1939");
            card.setValue("txtGenere", "Western");
        });
        QImage poster(300, 420, QImage::Format_RGB32);
        // Each channel stays within 0 to 255: red falls from 180 to 76, green rises from 120 to
        // 169 and blue runs between 60 and 139.
        for (int y = 0; y < 420; ++y) for (int x = 0; x < 300; ++x) poster.setPixel(x, y, qRgb(180 - y/4, 120 + x/6, 60 + (x*y)%80));
        for (int k = 1; k <= 6; ++k) storage::writePhoto(storage::PhotoNaming::dvdCollection("Western").path(k), poster);
        const QString loans = storage::loansPath(archive);
        auto add = [&](qint64 c, QString b, QString l, QString d, QString r, QString n) {
            storage::Loan x; x.card=c; x.borrower=b; x.lentOn=l; x.dueOn=d; x.returnedOn=r; x.note=n;
            QVERIFY(storage::appendLoan(loans, x).ok);
        };
        // An empty return date leaves a loan open, so card 1 has one finished loan and one still
        // running. Cards 3 and 6 get none.
        add(1, "Giulia Bianchi", "10/01/2026", "", "20/01/2026", "");
        add(1, "Marco Verdi", "01/03/2026", "20/03/2026", "", "Con il libretto");
        add(2, "Luca Neri", "05/02/2026", "01/03/2026", "", "");
        add(4, "Giulia Bianchi", "12/02/2026", "", "", "");
        add(5, "Paolo Russo", "14/03/2026", "", "12/02/2026", "");
        TfrmDVD form;
        form.showMaximized();
        form.openCollection(archive, "Western");
        // The wait runs the event loop, so the window is painted before the screen is grabbed.
        QTest::qWait(300);
        form.cmdPrimoClick();
        QTest::qWait(300);
        // Window 0 stands for the whole screen. The folder /tmp/loanshots must exist beforehand,
        // as save() doesn't create it.
        QApplication::primaryScreen()->grabWindow(0).save("/tmp/loanshots/editor_lent.png");
        form.cmdAvantiClick();
        QTest::qWait(300);
        QApplication::primaryScreen()->grabWindow(0).save("/tmp/loanshots/editor_overdue.png");
        form.cmdPrimoClick();
        // Two scripts are queued for the single click on cmdPrestito below: this one for the loan
        // window, the next for the list reached through btnPrestiti.
        dialogs->next([&](QDialog& d) {
            QTest::qWait(300);
            QApplication::primaryScreen()->grabWindow(0).save("/tmp/loanshots/loan_window.png");
            d.findChild<QPushButton*>("btnPrestiti")->click();
            return d.result();
        });
        dialogs->next([&](QDialog& d) {
            QTest::qWait(300);
            QApplication::primaryScreen()->grabWindow(0).save("/tmp/loanshots/list_window.png");
            return int(QDialog::Rejected);
        });
        form.button("cmdPrestito")->click();
        // Two steps on from card 1 lead to card 3, which has no loan, so the loan window shows its
        // free state.
        form.cmdAvantiClick(); form.cmdAvantiClick();
        dialogs->next([&](QDialog& d) {
            QTest::qWait(300);
            QApplication::primaryScreen()->grabWindow(0).save("/tmp/loanshots/loan_window_free.png");
            return int(QDialog::Rejected);
        });
        form.button("cmdPrestito")->click();
        dialogs->next([&](QDialog& d) {
            d.findChild<QPushButton*>("btnCerca")->click();
            QTest::qWait(300);
            QApplication::primaryScreen()->grabWindow(0).save("/tmp/loanshots/search_results.png");
            return int(QDialog::Rejected);
        });
        form.cmdTrovaClick();
    }
};
QTEST_MAIN(Shots)
#include "test_zz_shots.moc"
