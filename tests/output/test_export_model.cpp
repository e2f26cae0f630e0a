// The export grid's model under Qt's own model checker: filled from an archive,
// edited, filled again from another, and emptied.
#include "output/core/ExportModel.h"
#include "storage/CardLayouts.h"
#include "storage/RecordFile.h"

#include <QAbstractItemModelTester>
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
};

QTEST_MAIN(TestExportModel)
#include "test_export_model.moc"
