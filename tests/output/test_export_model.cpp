// The export grid's model under Qt's own model checker: filled from an archive,
// edited, filled again from another, and emptied. Then a pass over every card,
// as an export makes, read in larger runs than the grid's while the grid's
// own runs are still held.
#include "output/core/ExportModel.h"
#include "storage/CardLayouts.h"
#include "storage/RecordFile.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void writeTitles(const QString& path, const QStringList& titles)
{
    storage::RecordFile file(path, storage::dvdCardLayout().recordSize());
    QVERIFY(file.open());
    for (const QString& title : titles) {
        storage::Record card(storage::dvdCardLayout());
        card.setValue(QStringLiteral("txtTitolo"), title);
        QVERIFY(file.append(card.encode()) > 0);
    }
}

} // namespace

class TestExportModel : public QObject {
    Q_OBJECT

private slots:
    void modelKeepsTheRules()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("uno.dvd"));
        const QString second = dir.filePath(QStringLiteral("due.dvd"));
        writeTitles(first, {QStringLiteral("Roma città aperta"), QStringLiteral("Paisà"), QStringLiteral("Germania")});
        writeTitles(second, {QStringLiteral("Stromboli")});

        output::ExportModel model(
            {{QStringLiteral("colTitolo"), QStringLiteral("Titolo film"), 200, false, 300, QStringLiteral("txtTitolo")},
             {QStringLiteral("colAnno"), QStringLiteral("Anno"), 60, true, 80, QStringLiteral("txtAnno")}});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        model.fill(first, storage::dvdCardLayout());
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 3); // the row number, then each export column
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("Paisà"));

        // The title can be edited, the year cannot; an edit stays in the grid.
        QVERIFY(model.setData(model.index(1, 1), QStringLiteral("Paisà (1946)")));
        QVERIFY(!(model.flags(model.index(1, 2)) & Qt::ItemIsEditable));
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("Paisà (1946)"));

        // Another archive: the edits of the first do not follow it.
        model.fill(second, storage::dvdCardLayout());
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Stromboli"));

        model.fill(dir.filePath(QStringLiteral("assente.dvd")), storage::dvdCardLayout());
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.archiveUnreadable());
    }

    // Every row of a pass is its own card, whichever run holds it: the grid's
    // runs read before the pass, the pass's larger ones, an edit; a row the
    // pass can no longer read (the archive cut short under it) reads empty
    // and counts as a failed read; after the pass the grid reads as before.
    void passReadsEveryCardOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("molti.dvd"));
        constexpr int cards = 2500; // several runs of either size
        QStringList titles;
        for (int n = 1; n <= cards; ++n)
            titles.append(QStringLiteral("Film %1").arg(n));
        writeTitles(path, titles);

        output::ExportModel model({{QStringLiteral("colTitolo"), QStringLiteral("Titolo film"), 200, false, 300,
                                    QStringLiteral("txtTitolo")}});
        model.fill(path, storage::dvdCardLayout());
        QCOMPARE(model.cardCount(), qint64(cards));
        // The grid shows a few screens first, scattered over the archive.
        for (const int row : {0, 1000, 2490, 70, 75})
            QCOMPARE(model.cell(row, 0), titles.at(row).toLatin1());
        QVERIFY(model.setData(model.index(1500, 1), QStringLiteral("Cambiato")));

        QByteArrayView cell;
        {
            const output::ExportModel::Pass pass(model);
            for (int row = 0; row < cards; ++row) {
                model.rowCells(row, &cell);
                const QByteArray expected = row == 1500 ? QByteArray("Cambiato") : titles.at(row).toLatin1();
                if (cell != expected)
                    QFAIL(qPrintable(QStringLiteral("row %1: \"%2\"").arg(row).arg(QString::fromLatin1(cell))));
            }
            QVERIFY(!model.readFailed());

            // Cut short while the pass holds the archive open: a row in none
            // of the runs still held is read again, and fails.
            QVERIFY(QFile::resize(path, qint64(storage::dvdCardLayout().recordSize()) * 10));
            model.rowCells(500, &cell);
            QVERIFY(cell.isEmpty());
            QVERIFY(model.readFailed());
        }
        model.fill(path, storage::dvdCardLayout());
        QCOMPARE(model.cardCount(), qint64(10));
        model.rowCells(9, &cell);
        QCOMPARE(cell, titles.at(9).toLatin1());
        QVERIFY(!model.readFailed());
    }
};

QTEST_MAIN(TestExportModel)
#include "test_export_model.moc"
