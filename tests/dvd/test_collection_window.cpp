// The window of a whole collection, driven through its real widgets from the
// editors' button: the table in record order, sorted by a header click and
// reversed by a second, narrowed by the filter box, the groups with their
// counts, the covers made only as they come into sight and made again when a
// photo changes, a double-click that loads the card by its position, and the
// columns kept for the collection.
#include "dvd/DVD.h"
#include "output/CollectionWindow.h"
#include "output/PdfReader.h"
#include "people/PersonDescriptors.h"
#include "people/PersonEditor.h"
#include "storage/CardLayouts.h"
#include "storage/PhotoStore.h"
#include "storage/ViewColumns.h"
#include "support/Bytes.h"
#include "support/PersonTwin.h"
#include "support/WindowTest.h"
#include "ui/PictureButton.h"
#include "ui/StatusLine.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

using output::TfrmCollezione;

namespace {

const QString collection = QStringLiteral("Western");

struct Film {
    const char* title;
    const char* director;
    const char* year;
    const char* genre;
};
// Record order differs from every sort below; two titles differ only in case.
const Film films[] = {
    {"Il buono, il brutto, il cattivo", "Sergio Leone", "1966", "Western"},
    {"alba tragica", "Marcel Carné", "1939", "Drammatico"},
    {"Alba Tragica", "Marcel Carné, Jacques Prévert", "1939", "Drammatico"},
    {"C'era una volta il West", "Sergio Leone", "1968", "Western, Epico"},
    {"Zorro", "", "1975", "Avventura"},
};
constexpr int filmCount = int(std::size(films));

QImage colourPicture(QColor colour, QSize size = QSize(60, 90))
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

} // namespace

class TestCollectionWindow : public testing::WindowTest {
    Q_OBJECT

public:
    TestCollectionWindow() : WindowTest(Messages) {}

private:
    TfrmDVD* form = nullptr;

    QString archive() const { return dir->filePath(collection + QStringLiteral(".dvd")); }

    // Opens the window from the editor's button; the window found by its fixed name.
    TfrmCollezione* openWindow()
    {
        form->button(QStringLiteral("btnCollezione"))->click();
        TfrmCollezione* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("TfrmCollezione") && w->isVisible())
                window = qobject_cast<TfrmCollezione*>(w);
        return window;
    }

    static QStringList column(const QAbstractItemModel& model, int c, const QModelIndex& parent = {})
    {
        QStringList values;
        for (int r = 0; r < model.rowCount(parent); ++r)
            values << model.index(r, c, parent).data().toString();
        return values;
    }
    static QStringList titles(const TfrmCollezione& w) { return column(*w.tableModel(), 1); }

    static void clickHeader(const TfrmCollezione& w, int section)
    {
        auto* table = w.findChild<QTableView*>(QStringLiteral("grdSchede"));
        QHeaderView* header = table->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    void init()
    {
        WindowTest::init();
        testing::writeCards(archive(), storage::dvdCardLayout(), filmCount, [](storage::Record& card, int k) {
            const Film& f = films[k - 1];
            card.setValue(QStringLiteral("txtTitolo"), QString::fromUtf8(f.title));
            card.setValue(QStringLiteral("txtRegista"), QString::fromUtf8(f.director));
            card.setValue(QStringLiteral("txtAnno"), QString::fromUtf8(f.year));
            card.setValue(QStringLiteral("txtGenere"), QString::fromUtf8(f.genre));
        });
        form = new TfrmDVD;
        form->show();
        form->openCollection(archive(), collection);
    }

    void cleanup()
    {
        delete form; // its window of the collection closes with it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowTest::cleanup();
    }

    // The button sits in the notes row with its hint; the window opens on
    // every card in record order, with the count, and a second click brings
    // the same window forward.
    void opensInRecordOrderFromTheEditor()
    {
        ui::PictureButton* button = form->button(QStringLiteral("btnCollezione"));
        QVERIFY(button);
        QCOMPARE(
            form->statusLine()->hintOf(button),
            QStringLiteral("Visualizza tutte le schede della collezione in una tabella, per gruppi o per copertine."));
        QCOMPARE(button->geometry().center().y(), form->button(QStringLiteral("btnPrestiti"))->geometry().center().y());

        TfrmCollezione* window = openWindow();
        QVERIFY(window);
        QAbstractItemModelTester tester(window->tableModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        QCOMPARE(window->windowTitle(), QStringLiteral(" Lumivo - Tutte le schede della collezione - Western"));
        QCOMPARE(column(*window->tableModel(), 0), (QStringList {"1", "2", "3", "4", "5"}));
        QCOMPARE(titles(*window).first(), QStringLiteral("Il buono, il brutto, il cattivo"));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblConteggio"))->text(), QStringLiteral("5 schede"));
        QCOMPARE(openWindow(), window);
    }

    // A header click sorts by its column with the program's rule (ASCII case
    // folded, equal values in record order), a second click reverses it; the
    // filter keeps the order and narrows in the shown columns only.
    void sortsAndFiltersThroughTheWidgets()
    {
        TfrmCollezione* window = openWindow();
        QVERIFY(window);
        QAbstractItemModelTester tester(window->tableModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);

        clickHeader(*window, 1);
        QCOMPARE(column(*window->tableModel(), 0), (QStringList {"2", "3", "4", "1", "5"}));
        clickHeader(*window, 1);
        QCOMPARE(column(*window->tableModel(), 0), (QStringList {"5", "1", "4", "2", "3"}));

        auto* filter = window->findChild<QLineEdit*>(QStringLiteral("txtFiltro"));
        QTest::keyClicks(filter, QStringLiteral("LEONE"));
        // The filter waits for the end of the typing.
        QTRY_COMPARE(column(*window->tableModel(), 0), (QStringList {"1", "4"}));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblConteggio"))->text(), QStringLiteral("2 su 5 schede"));

        // "Epico" lies in a shown column; the notes are not shown.
        filter->setText(QStringLiteral("epico"));
        window->txtFiltroChange();
        QCOMPARE(column(*window->tableModel(), 0), (QStringList {"4"}));
        filter->clear();
        window->txtFiltroChange();
        QCOMPARE(window->tableModel()->rowCount(), filmCount);
    }

    // Groups by director: a film of two directors is in both groups, the
    // cards without one last, each group with its count; they follow the filter.
    void groupsWithTheirCounts()
    {
        TfrmCollezione* window = openWindow();
        QVERIFY(window);
        output::GroupModel* groups = window->groupModel();
        QAbstractItemModelTester tester(groups, QAbstractItemModelTester::FailureReportingMode::Fatal);
        window->findChild<QTabWidget*>(QStringLiteral("tabViste"))->setCurrentIndex(1);
        window->findChild<QComboBox*>(QStringLiteral("cboRaggruppa"))->setCurrentIndex(0);
        QCOMPARE(column(*groups, 0),
                 (QStringList {"Jacques Prévert (1)", "Marcel Carné (2)", "Sergio Leone (2)", "(non indicato) (1)"}));
        QCOMPARE(column(*groups, 1, groups->index(2, 0)),
                 (QStringList {"Il buono, il brutto, il cattivo", "C'era una volta il West"}));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblConteggio"))->text(),
                 QStringLiteral("4 gruppi, 5 schede"));

        auto* by = window->findChild<QComboBox*>(QStringLiteral("cboRaggruppa"));
        by->setCurrentIndex(by->findText(QStringLiteral("Decennio")));
        QCOMPARE(column(*groups, 0), (QStringList {"1930-1939 (2)", "1960-1969 (2)", "1970-1979 (1)"}));

        window->findChild<QLineEdit*>(QStringLiteral("txtFiltro"))->setText(QStringLiteral("zorro"));
        window->txtFiltroChange();
        QCOMPARE(column(*groups, 0), (QStringList {"1970-1979 (1)"}));
        QVERIFY(window->printedLines().contains(QStringLiteral("1970-1979 (1)")));
    }

    // "Stampa" prints the rows shown, in their order, through the list report,
    // read back from the page by a reader of our own making it.
    void printsTheRowsShown()
    {
        if (!pdf::haveTools())
            QSKIP("poppler-utils (pdftotext, pdftoppm) not installed");
        TfrmCollezione* window = openWindow();
        QVERIFY(window);
        clickHeader(*window, 1); // by title
        window->findChild<QLineEdit*>(QStringLiteral("txtFiltro"))->setText(QStringLiteral("carn"));
        window->txtFiltroChange();
        testing::ScriptedPrinting printing(dir->path());
        window->findChild<QPushButton*>(QStringLiteral("btnStampa"))->click();
        const auto pages = pdf::layoutLines(printing.pdfs().value(0));
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].value(0), QStringLiteral("Tutte le schede della collezione: Western"));
        const QString page = pages[0].join(QLatin1Char('\n'));
        QVERIFY(page.contains(QStringLiteral("N. Titolo film")));
        // Every column, the last one too, and only the two films of that director.
        QVERIFY2(page.contains(QStringLiteral("Posizione su scaffale")), qPrintable(page));
        QVERIFY(!page.contains(QStringLiteral("Leone")));
        const qsizetype first = page.indexOf(QStringLiteral("2 alba tragica Marcel Carné 1939 Drammatico"));
        const qsizetype second = page.indexOf(QStringLiteral("3 Alba Tragica Marcel Carné, Jacques"));
        QVERIFY2(first >= 0 && second > first, qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("2 su 5 schede")));
        QVERIFY(messages->asked().isEmpty());
    }

    // A double-click in any view loads the card by its position, never by its
    // text: the two "Alba Tragica" cards differ only in their place.
    void doubleClickLoadsTheCardByPosition_data()
    {
        QTest::addColumn<int>("view");
        QTest::newRow("tabella") << 0;
        QTest::newRow("copertine") << 2;
    }
    void doubleClickLoadsTheCardByPosition()
    {
        QFETCH(int, view);
        TfrmCollezione* window = openWindow();
        QVERIFY(window);
        clickHeader(*window, 1); // alba, Alba, C'era, Il buono, Zorro
        window->findChild<QTabWidget*>(QStringLiteral("tabViste"))->setCurrentIndex(view);
        QAbstractItemView* shown =
            view == 0 ? static_cast<QAbstractItemView*>(window->findChild<QTableView*>(QStringLiteral("grdSchede")))
                      : window->findChild<QListView*>(QStringLiteral("lstCopertine"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QModelIndex second = shown->model()->index(1, 0);
        shown->scrollTo(second);
        const QRect place = shown->visualRect(second);
        QVERIFY(shown->viewport()->rect().contains(place.center()));
        // A double-click as the system sends it: a click, then the second press.
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(shown->viewport(), Qt::LeftButton, {}, place.center());
        QCOMPARE(form->positionLabel()->text(), QStringLiteral("3"));
        QCOMPARE(form->box(QStringLiteral("txtRegista"))->text(), QStringLiteral("Marcel Carné, Jacques Prévert"));
    }

    // The columns chosen are kept for the collection and come back in the
    // next window; a file that names fields the layout lacks falls back.
    void columnsAreKeptForTheCollection()
    {
        TfrmCollezione* window = openWindow();
        QVERIFY(window);
        auto* list = window->findChild<QListWidget*>(QStringLiteral("lstColonne"));
        // Take the director away and move the year to the front.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == QLatin1String("Regista"))
                list->item(i)->setCheckState(Qt::Unchecked);
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == QLatin1String("Anno produzione"))
                list->setCurrentRow(i);
        for (int k = 0; k < 3; ++k)
            window->findChild<QPushButton*>(QStringLiteral("btnSu"))->click();
        QCOMPARE(window->tableModel()->columns().first().field, QStringLiteral("txtAnno"));
        const QString kept = dir->filePath(collection + QStringLiteral(".colonne"));
        const std::optional<QStringList> read = storage::readViewColumns(kept);
        QVERIFY(read);
        QCOMPARE(read->first(), QStringLiteral("txtAnno"));
        QVERIFY(!read->contains(QStringLiteral("txtRegista")));
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        TfrmCollezione* again = openWindow();
        QVERIFY(again && again != window);
        QCOMPARE(again->tableModel()->columns().first().field, QStringLiteral("txtAnno"));
        again->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The last column shown cannot be taken away.
        {
            TfrmCollezione* one = openWindow();
            auto* items = one->findChild<QListWidget*>(QStringLiteral("lstColonne"));
            for (int i = 0; i < items->count(); ++i)
                items->item(i)->setCheckState(Qt::Unchecked);
            QCOMPARE(one->tableModel()->columns().size(), 1);
            QCOMPARE(storage::readViewColumns(kept)->size(), 1);
            one->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }

        testing::writeBytes(kept, "[Tabella]\r\nColonne=txtNessuno,,txtAltro\r\n");
        TfrmCollezione* fallback = openWindow();
        QVERIFY(fallback);
        QCOMPARE(fallback->tableModel()->columns().size(), 7);
        QVERIFY(messages->asked().isEmpty());
    }

    // The covers: only the visible ones are made, scrolling makes those that
    // come into sight, a card without a photo shows the placeholder, and a
    // photo that changed is made again when the window comes back.
    void coversAreMadeAsTheyComeIntoSight()
    {
        const int many = 120;
        testing::writeCards(archive(), storage::dvdCardLayout(), many, [](storage::Record& card, int k) {
            card.setValue(QStringLiteral("txtTitolo"), QStringLiteral("Film %1").arg(k));
        });
        const storage::PhotoNaming photos = storage::PhotoNaming::dvdCollection(collection);
        for (int k = 1; k <= many; ++k)
            if (k != 2)
                QVERIFY(storage::writePhoto(photos.path(k), colourPicture(QColor::fromHsv(k * 3 % 360, 200, 200))));
        TfrmCollezione* window = openWindow();
        QVERIFY(window);
        QAbstractItemModelTester tester(window->coverModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        window->resize(900, 600);
        window->findChild<QTabWidget*>(QStringLiteral("tabViste"))->setCurrentIndex(2);
        auto* covers = window->findChild<QListView*>(QStringLiteral("lstCopertine"));
        QTRY_VERIFY(window->thumbnails().made() > 0);
        QApplication::processEvents();
        const qint64 first = window->coverModel()->thumbnailsAsked();
        QVERIFY2(first < many / 2, qPrintable(QString::number(first)));
        // The card without a photo is asked for but makes nothing.
        QCOMPARE(window->thumbnails().made(), first - 1);

        covers->verticalScrollBar()->setValue(covers->verticalScrollBar()->maximum());
        QApplication::processEvents();
        const qint64 scrolled = window->coverModel()->thumbnailsAsked();
        QVERIFY(scrolled > first);
        QVERIFY2(scrolled < many, qPrintable(QString::number(scrolled)));
        QVERIFY(!covers->model()->index(1, 0).data(Qt::DecorationRole).value<QImage>().isNull());

        // A photo changed in the editor is made again when the window comes back.
        const qint64 made = window->thumbnails().made();
        QTest::qWait(20);
        QVERIFY(storage::writePhoto(photos.path(many), colourPicture(Qt::black, QSize(90, 60))));
        // The save of that card writes its record too.
        testing::writeCards(archive(), storage::dvdCardLayout(), many, [](storage::Record& card, int k) {
            card.setValue(QStringLiteral("txtTitolo"), QStringLiteral("Film %1").arg(k));
        });
        QVERIFY(window->refreshIfChanged());
        covers->scrollToBottom();
        QApplication::processEvents();
        const QImage changed = covers->model()->index(many - 1, 0).data(Qt::DecorationRole).value<QImage>();
        QVERIFY(window->thumbnails().made() > made);
        QCOMPARE(changed.pixelColor(changed.width() / 2, changed.height() / 2), QColor(Qt::black));
    }

    // The person editors have the same button, for their archive.
    void thePersonEditorsHaveTheButtonToo_data() { testing::twinRows(); }
    void thePersonEditorsHaveTheButtonToo()
    {
        QFETCH(testing::Twin, twin);
        const storage::Archive people = testing::archiveOf(twin);
        testing::writeCards(people, 2, [](storage::Record& card, int k) {
            card.setValue(QStringLiteral("txtNome"), k == 1 ? QStringLiteral("Totò") : QStringLiteral("Anna Magnani"));
        });
        const people::PersonDescriptor& d =
            twin == testing::Twin::Actors ? people::actorDescriptor() : people::directorDescriptor();
        people::PersonEditor editor(d);
        editor.show();
        ui::PictureButton* button = editor.button(QStringLiteral("btnCollezione"));
        QVERIFY(button);
        QCOMPARE(
            editor.statusLine()->hintOf(button),
            QStringLiteral("Visualizza tutte le schede dell'archivio in una tabella, per gruppi o per copertine."));
        // At the right end of the notes row, beside the filmography.
        QVERIFY(button->x() > editor.button(QStringLiteral("btnFilmografia"))->x());
        button->click();
        TfrmCollezione* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == d.card.formName + QStringLiteral("Schede") && w->isVisible())
                window = qobject_cast<TfrmCollezione*>(w);
        QVERIFY(window);
        QCOMPARE(titlesOfPeople(*window), (QStringList {"Totò", "Anna Magnani"}));
        window->close();
    }

    // An archive that cannot be opened shows no window, and says why.
    void anUnreadableArchiveIsTold()
    {
        QVERIFY(QFile::remove(archive()));
        QVERIFY(QDir().mkpath(archive())); // a folder where the collection should be
        QVERIFY(!openWindow());
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Error);
    }

private:
    static QStringList titlesOfPeople(const TfrmCollezione& w) { return column(*w.tableModel(), 1); }
};

QTEST_MAIN(TestCollectionWindow)
#include "test_collection_window.moc"
