// The real print path of ui::Printing::run, with only the print dialog
// scripted: a printer in PDF mode gets exactly the pages chosen in the dialog,
// a printer that refuses the page fails before anything is drawn, and the real
// preview window is inspected on screen by a timer and printed from.
#include "output/PdfReader.h"
#include "support/ScriptedSeams.h"

#include <QAction>
#include <QApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace {

// A job of `count` pages, each reading "Pagina N"; every device it was drawn on
// is recorded with its page layout and the pages asked for.
struct CountingJob {
    struct Drawing {
        QPageLayout layout;
        QList<int> pages;
    };
    QList<Drawing> drawings;

    ui::PrintJob job(int count, QPageLayout::Orientation orientation, bool preview)
    {
        ui::PrintJob job;
        job.documentName = QStringLiteral("Prova");
        job.orientation = orientation;
        job.preview = preview;
        job.pageCount = count;
        job.draw = [this](QPagedPaintDevice& device, const QList<int>& pages) {
            drawings.append({device.pageLayout(), pages});
            QPainter painter;
            if (!painter.begin(&device))
                return false;
            QFont font;
            font.setPointSize(24);
            painter.setFont(font);
            for (qsizetype i = 0; i < pages.size(); ++i) {
                if (i > 0 && !device.newPage())
                    return false;
                painter.drawText(QRect(0, 0, device.width(), device.height() / 2), Qt::AlignCenter,
                                 QStringLiteral("Pagina %1").arg(pages[i]));
            }
            return painter.end();
        };
        return job;
    }
};

QStringList pageTexts(const QString& pdf)
{
    QStringList texts;
    for (const QStringList& page : pdf::layoutLines(pdf))
        texts.append(page.join(QLatin1Char(' ')));
    return texts;
}

// Watches for the real preview window: `inspect` gets it once it is on screen
// and the window is closed after, unless inspect closed it. The watch ends when
// the returned handle goes.
struct PreviewWatch {
    bool seen = false;
    bool active = true;
};
std::shared_ptr<PreviewWatch> watchPreview(const std::function<void(QPrintPreviewDialog&)>& inspect)
{
    auto watch = std::make_shared<PreviewWatch>();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [inspect, weak = std::weak_ptr<PreviewWatch>(watch),
             weakPoll = std::weak_ptr<std::function<void()>>(poll)] {
        const auto w = weak.lock();
        const auto again = weakPoll.lock();
        if (!w || !w->active || !again)
            return;
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible()) {
            QTimer::singleShot(20, *again);
            return;
        }
        w->seen = true;
        w->active = false;
        inspect(*preview);
        if (preview->isVisible())
            preview->reject();
    };
    // Polls are kept for the whole run; each stops once its watch is gone.
    static QList<std::shared_ptr<std::function<void()>>> polls;
    polls.append(poll);
    QTimer::singleShot(0, *poll);
    return watch;
}

struct ModalGuardLifted {
    QByteArray saved = qgetenv("LUMIVO_FAIL_UNSCRIPTED_MODALS");
    ModalGuardLifted() { qunsetenv("LUMIVO_FAIL_UNSCRIPTED_MODALS"); }
    ~ModalGuardLifted()
    {
        if (!saved.isNull())
            qputenv("LUMIVO_FAIL_UNSCRIPTED_MODALS", saved);
    }
};

bool isA4(const QPageLayout& layout, QPageLayout::Orientation orientation)
{
    return layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A4)) && layout.orientation() == orientation
           && layout.margins(QPageLayout::Millimeter).isNull() && layout.mode() == QPageLayout::FullPageMode;
}

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!pdf::haveTools())
            QSKIP("poppler-utils (pdftotext, pdfinfo) not installed");
    }

    void printsExactlyTheChosenPages_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("every page") << QString() << QList<int> {1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("a run inside") << QStringLiteral("2-4") << QList<int> {2, 3, 4};
        QTest::newRow("the last page") << QStringLiteral("7") << QList<int> {7};
        QTest::newRow("two apart") << QStringLiteral("1,6-7") << QList<int> {1, 6, 7};
        QTest::newRow("beyond the end") << QStringLiteral("6-9") << QList<int> {6, 7};
    }
    void printsExactlyTheChosenPages()
    {
        QFETCH(QString, range);
        QFETCH(QList<int>, pages);
        QTemporaryDir dir;
        testing::ScriptedPrintDialog dialog(dir.path());
        dialog.chooseNext(range);
        CountingJob counting;
        QCOMPARE(ui::Printing::run(nullptr, counting.job(7, QPageLayout::Landscape, false)), ui::PrintResult::Printed);

        // The dialog offered the document's pages, counted before it showed.
        QCOMPARE(dialog.asked().size(), 1);
        QCOMPARE(dialog.asked()[0].firstPage, 1);
        QCOMPARE(dialog.asked()[0].lastPage, 7);
        QCOMPARE(counting.drawings.size(), 1);
        QVERIFY(isA4(counting.drawings[0].layout, QPageLayout::Landscape));

        QCOMPARE(pdf::pageCount(dialog.pdfs().first()), int(pages.size()));
        QStringList expected;
        for (int n : pages)
            expected.append(QStringLiteral("Pagina %1").arg(n));
        QCOMPARE(pageTexts(dialog.pdfs().first()), expected);
    }

    void cancelledDialogPrintsNothing()
    {
        QTemporaryDir dir;
        testing::ScriptedPrintDialog dialog(dir.path());
        dialog.cancelNext();
        CountingJob counting;
        QCOMPARE(ui::Printing::run(nullptr, counting.job(3, QPageLayout::Portrait, false)), ui::PrintResult::Cancelled);
        QVERIFY(counting.drawings.isEmpty());
        QVERIFY(!QFile::exists(dialog.pdfs().first()));
    }

    // A printer that refuses any part of the page fails the job after the
    // dialog, before anything is drawn; nothing reaches the paper.
    void printerRefusingThePageFails_data()
    {
        QTest::addColumn<int>("refusal");
        QTest::newRow("paper size") << int(testing::ScriptedPrintDialog::Refusal::PageSize);
        QTest::newRow("orientation") << int(testing::ScriptedPrintDialog::Refusal::Orientation);
        QTest::newRow("no margins") << int(testing::ScriptedPrintDialog::Refusal::Margins);
    }
    void printerRefusingThePageFails()
    {
        QFETCH(int, refusal);
        QTemporaryDir dir;
        testing::ScriptedPrintDialog dialog(dir.path());
        dialog.refuseNext(testing::ScriptedPrintDialog::Refusal(refusal));
        CountingJob counting;
        QCOMPARE(ui::Printing::run(nullptr, counting.job(2, QPageLayout::Portrait, false)), ui::PrintResult::Failed);
        QVERIFY(counting.drawings.isEmpty());
        QVERIFY(!QFile::exists(dialog.pdfs().first()));
    }

    // A printer that cannot be painted on (here its output cannot be created).
    void printerThatCannotBeginFails()
    {
        QTemporaryDir dir;
        testing::ScriptedPrintDialog dialog(dir.filePath(QStringLiteral("missing/folder")));
        CountingJob counting;
        QCOMPARE(ui::Printing::run(nullptr, counting.job(2, QPageLayout::Landscape, false)), ui::PrintResult::Failed);
        QCOMPARE(counting.drawings.size(), 1);
    }

    // The real preview: 100 %, the read-only tool bar, the page drawn on an A4
    // portrait device; its own print command goes through the print dialog and
    // the page set-up, printing the chosen pages and closing the preview.
    void previewShowsThePageAndPrintsFromItsToolBar()
    {
        QTemporaryDir dir;
        testing::ScriptedPrintDialog dialog(dir.path());
        dialog.chooseNext(QStringLiteral("2"));
        ModalGuardLifted lifted;
        CountingJob counting;
        double zoom = 0;
        QPrintPreviewWidget::ZoomMode zoomMode = QPrintPreviewWidget::FitInView;
        QStringList visible;
        const auto watch = watchPreview([&](QPrintPreviewDialog& preview) {
            QTest::qWait(50);
            auto* pages = preview.findChild<QPrintPreviewWidget*>();
            zoom = pages->zoomFactor();
            zoomMode = pages->zoomMode();
            for (QAction* a : preview.findChild<QToolBar*>()->actions())
                if (a->isVisible() && !a->isSeparator())
                    visible.append(a->objectName().isEmpty() ? a->text() : a->objectName());
            preview.findChild<QAction*>(QStringLiteral("printAction"))->trigger();
        });
        QCOMPARE(ui::Printing::run(nullptr, counting.job(3, QPageLayout::Portrait, true)), ui::PrintResult::Printed);
        QVERIFY(watch->seen);
        QCOMPARE(zoom, 1.0);
        QCOMPARE(zoomMode, QPrintPreviewWidget::CustomZoom);
        QCOMPARE(visible, (QStringList {QStringLiteral("fitWidthAction"), QStringLiteral("fitPageAction"),
                                        QString() /* the zoom factor box */, QStringLiteral("Zoom out"),
                                        QStringLiteral("Zoom in"), QStringLiteral("printAction"),
                                        QStringLiteral("fullScreenAction"), QStringLiteral("closeAction")}));

        // Drawn for the preview (every page), then for the paper (the chosen one),
        // each time on full-page A4 portrait.
        QVERIFY(counting.drawings.size() >= 2);
        for (const auto& drawing : counting.drawings)
            QVERIFY(isA4(drawing.layout, QPageLayout::Portrait));
        QCOMPARE(counting.drawings.first().pages, (QList<int> {1, 2, 3}));
        QCOMPARE(counting.drawings.last().pages, QList<int> {2});
        QCOMPARE(dialog.asked().size(), 1);
        QCOMPARE(dialog.asked()[0].lastPage, 3);
        QCOMPARE(pageTexts(dialog.pdfs().first()), QStringList {QStringLiteral("Pagina 2")});
    }

    void closedPreviewPrintsNothing()
    {
        QTemporaryDir dir;
        testing::ScriptedPrintDialog dialog(dir.path());
        ModalGuardLifted lifted;
        CountingJob counting;
        const auto watch = watchPreview([](QPrintPreviewDialog& preview) {
            preview.findChild<QAction*>(QStringLiteral("closeAction"))->trigger();
        });
        QCOMPARE(ui::Printing::run(nullptr, counting.job(1, QPageLayout::Portrait, true)), ui::PrintResult::Previewed);
        QVERIFY(watch->seen);
        QVERIFY(dialog.asked().isEmpty());
        QVERIFY(!QFile::exists(dialog.pdfs().first()));
    }

    // Where the print module cannot be loaded, the user is told to reinstall
    // and the reason goes to standard error; no dialog opens and nothing is
    // drawn. Tried in a copy of this test run from a folder that has no module
    // beside it. Once the module is put beside the executable (a portable
    // folder carries it there), the next print finds it.
    void printFailsWithoutItsModule()
    {
        if (qEnvironmentVariableIsSet("LUMIVO_TEST_MODULELESS_COPY")) {
            QTemporaryDir dir;
            testing::ScriptedPrintDialog dialog(dir.path());
            testing::ScriptedMessages messages;
            CountingJob counting;
            QCOMPARE(ui::Printing::run(nullptr, counting.job(2, QPageLayout::Portrait, false)),
                     ui::PrintResult::Unavailable);
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.lastKind(), ui::MessageKind::Warning);
            QCOMPARE(messages.lastText(), QStringLiteral("Attenzione: manca il modulo di stampa di Lumivo "
                                                         "(liblumivo_print.so); reinstallare Lumivo."));
            QVERIFY(dialog.asked().isEmpty());
            QVERIFY(counting.drawings.isEmpty());
            QVERIFY(dialog.pdfs().isEmpty()); // no printer was even made

            QVERIFY(QFile::copy(qEnvironmentVariable("LUMIVO_TEST_MODULE"),
                                QCoreApplication::applicationDirPath() + QStringLiteral("/liblumivo_print.so")));
            QCOMPARE(ui::Printing::run(nullptr, counting.job(2, QPageLayout::Portrait, false)),
                     ui::PrintResult::Printed);
            QCOMPARE(counting.drawings.size(), 1);
            return;
        }
        // The module the build lays beside the executables, which is where
        // every program of the build looks first.
        const QString module = QCoreApplication::applicationDirPath() + QStringLiteral("/liblumivo_print.so");
        QVERIFY2(QFileInfo::exists(module), qPrintable(module));
        QCOMPARE(ui::printModuleCandidates().first(), module);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
        const QString self = QCoreApplication::applicationFilePath();
        const QString copy = dir.filePath(QStringLiteral("bin/") + QFileInfo(self).fileName());
        QVERIFY(QFile::copy(self, copy));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LUMIVO_TEST_MODULELESS_COPY"), QStringLiteral("1"));
        environment.insert(QStringLiteral("LUMIVO_TEST_MODULE"), module);
        child.setProcessEnvironment(environment);
        child.start(copy, {QStringLiteral("printFailsWithoutItsModule")});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("print module not loaded")), qPrintable(output));
    }

    // A printer that refuses the page fails before any preview opens.
    void previewOnARefusingPrinterFailsBeforeOpening()
    {
        QTemporaryDir dir;
        testing::ScriptedPrintDialog dialog(dir.path());
        dialog.refuseNext(testing::ScriptedPrintDialog::Refusal::Margins);
        ModalGuardLifted lifted;
        CountingJob counting;
        const auto watch = watchPreview([](QPrintPreviewDialog&) {});
        QCOMPARE(ui::Printing::run(nullptr, counting.job(1, QPageLayout::Portrait, true)), ui::PrintResult::Failed);
        QCoreApplication::processEvents();
        QVERIFY(!watch->seen);
        QVERIFY(counting.drawings.isEmpty());
    }
};

QTEST_MAIN(TestPrinting)
#include "test_printing.moc"
