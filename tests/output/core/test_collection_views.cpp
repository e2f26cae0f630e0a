// The views of a whole collection over a small archive laid down byte by byte:
// the rows (order, sort, filter, groups, reading a damaged or short file, an
// archive that changed underneath), the three models under Qt's own model
// checker while they are driven, and the covers, whose thumbnails are asked
// for only when an item's picture is read.
#include "output/core/CollectionRows.h"
#include "output/core/CollectionTableModel.h"
#include "output/core/CoverModel.h"
#include "output/core/GroupModel.h"
#include "storage/CardLayouts.h"
#include "storage/RecordFile.h"
#include "storage/RecordLayout.h"
#include "storage/TextCodec.h"
#include "support/Bytes.h"
#include "support/TemporaryProgramFolder.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

#include <initializer_list>
#include <utility>

using output::CollectionRows;
using output::CollectionTableModel;
using output::GroupKind;
using Positions = QList<quint32>;

namespace {

const storage::RecordLayout& dvd() { return storage::dvdCardLayout(); }

int fieldIndex(const char* name) { return dvd().indexOf(QString::fromLatin1(name)); }

// Stores `text` in a field of a whole record as it is, blanks and all, with
// its length byte (or `lengthByte` in its place, for a damaged card).
void storeField(QByteArray& record, int field, const QByteArray& text, int lengthByte = -1)
{
    const int offset = dvd().offset(field);
    record[offset] = char(lengthByte >= 0 ? lengthByte : int(text.size()));
    record.replace(offset + 1, text.size(), text);
}

// A card with the given fields, each stored exactly as written.
QByteArray card(std::initializer_list<std::pair<const char*, QString>> fields)
{
    QByteArray record(dvd().recordSize(), '\0');
    for (const auto& [name, text] : fields)
        storeField(record, fieldIndex(name), storage::toCodePage(text));
    return record;
}

// One card per value, the value in `field`.
QByteArray cardsWith(const char* field, const QStringList& values)
{
    QByteArray file;
    for (const QString& value : values)
        file += card({{field, value}});
    return file;
}

Positions shown(const CollectionRows& rows) { return Positions(rows.shown().begin(), rows.shown().end()); }

// "name: p p p" for each group, in order.
QStringList described(const std::vector<output::RowGroup>& groups)
{
    QStringList lines;
    for (const output::RowGroup& g : groups) {
        QString line = g.name + QLatin1Char(':');
        for (quint32 p : g.positions)
            line += QLatin1Char(' ') + QString::number(p);
        lines << line;
    }
    return lines;
}

// A later modification time than the file has, so that a rewrite in place is
// told from the last read whatever the clock's resolution.
void touchLater(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QDateTime later = QFileInfo(path).lastModified().addSecs(60);
    QVERIFY(file.setFileTime(later, QFileDevice::FileModificationTime));
}

void overwriteCard(const QString& path, qint64 position, const QByteArray& bytes)
{
    storage::RecordFile file(path, dvd().recordSize());
    QVERIFY(file.open());
    QVERIFY(file.overwrite(position, bytes));
    file.close();
    touchLater(path);
}

void appendCards(const QString& path, const QList<QByteArray>& cards)
{
    storage::RecordFile file(path, dvd().recordSize());
    QVERIFY(file.open());
    for (const QByteArray& c : cards)
        QVERIFY(file.append(c) > 0);
}

// An image of one pixel whose red holds the card's position: a cover tells
// which card it was made for.
QImage coverOf(quint32 position)
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(qRgb(int(position), 0, 0));
    return image;
}

const QList<output::ViewColumn> fourColumns {{QString(), QStringLiteral("N.")},
                                             {QStringLiteral("txtTitolo"), QStringLiteral("Titolo")},
                                             {QStringLiteral("txtRegista"), QStringLiteral("Regista")},
                                             {QStringLiteral("txtAnno"), QStringLiteral("Anno")}};

} // namespace

class TestCollectionViews : public QObject {
    Q_OBJECT

    testing::TemporaryProgramFolder folder_;
    QString path_;

    int title_ = fieldIndex("txtTitolo");
    int director_ = fieldIndex("txtRegista");
    int year_ = fieldIndex("txtAnno");

private slots:
    void init()
    {
        folder_.clear();
        path_ = folder_.filePath(QStringLiteral("Film.dvd"));
    }

    // Qt's checker watches the three models' indexes and signals while the
    // table is opened, sorted, filtered, given other columns and refreshed,
    // and the groups and covers follow it.
    void modelsKeepTheirContractWhileDriven()
    {
        testing::writeBytes(
            path_,
            card({{"txtTitolo", "Roma"}, {"txtRegista", "Federico Fellini"}, {"txtAnno", "1972"}})
                + card({{"txtTitolo", "Accattone"}, {"txtRegista", "Pier Paolo Pasolini"}, {"txtAnno", "1961"}})
                + card(
                    {{"txtTitolo", "Otto e mezzo"}, {"txtRegista", "Federico Fellini, Nino Rota"}, {"txtAnno", "1963"}})
                + card({{"txtTitolo", "Senza regista"}})
                + card({{"txtTitolo", "amarcord"}, {"txtRegista", "federico fellini"}, {"txtAnno", "1973"}}));
        CollectionRows rows(dvd());
        CollectionTableModel table(rows);
        output::GroupModel groups(table);
        output::CoverModel covers(table, title_, coverOf, coverOf(0));
        using Mode = QAbstractItemModelTester::FailureReportingMode;
        QAbstractItemModelTester checkTable(&table, Mode::Fatal);
        QAbstractItemModelTester checkGroups(&groups, Mode::Fatal);
        QAbstractItemModelTester checkCovers(&covers, Mode::Fatal);

        table.setColumns(fourColumns);
        QVERIFY(rows.open(path_));
        table.rowsReplaced();
        QCOMPARE(table.rowCount(), 5);
        QCOMPARE(covers.rowCount(), 5);
        QCOMPARE(table.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Titolo"));

        table.sort(1, Qt::AscendingOrder);
        QCOMPARE(shown(rows), (Positions {2, 5, 3, 1, 4}));
        QCOMPARE(covers.index(0).data().toString(), QStringLiteral("Accattone"));
        table.sort(3, Qt::DescendingOrder);
        QCOMPARE(shown(rows), (Positions {5, 1, 3, 2, 4}));

        QVERIFY(groups.group(director_, GroupKind::EachValue, QStringLiteral("Senza regista")));
        QCOMPARE(groups.rowCount(), 4); // Fellini, Rota, Pasolini, none
        const QModelIndex fellini = groups.index(0, 0);
        QCOMPARE(fellini.data().toString(), QStringLiteral("Federico Fellini (3)"));
        QCOMPARE(groups.rowCount(fellini), 3);
        QCOMPARE(groups.index(0, 1, fellini).data().toString(), QStringLiteral("amarcord"));
        QCOMPARE(groups.index(2, 0, fellini).data(CollectionTableModel::positionRole).toLongLong(), qlonglong(3));

        QVERIFY(table.setFilter(QStringLiteral("fellini")));
        QCOMPARE(covers.rowCount(), 3);
        QVERIFY(groups.group(director_, GroupKind::EachValue, QStringLiteral("Senza regista")));
        QCOMPARE(groups.rowCount(), 2); // Fellini, Rota

        table.setColumns({fourColumns.at(1)});
        QCOMPARE(groups.columnCount(), 1);
        QCOMPARE(groups.index(0, 0, groups.index(0, 0)).data().toString(), QStringLiteral("amarcord"));

        appendCards(path_, {card({{"txtTitolo", "La dolce vita"}, {"txtRegista", "Fellini"}, {"txtAnno", "1960"}})});
        QVERIFY(table.refreshIfChanged());
        QCOMPARE(shown(rows), (Positions {5, 1, 3, 6}));
        QVERIFY(groups.group(year_, GroupKind::Decade, QStringLiteral("Senza anno")));
        QCOMPARE(groups.index(0, 0).data().toString(), QStringLiteral("1960-1969 (2)"));

        QVERIFY(table.setFilter(QString()));
        table.setColumns(fourColumns);
        table.sort(0, Qt::DescendingOrder);
        QCOMPARE(shown(rows), (Positions {6, 5, 4, 3, 2, 1}));
        QCOMPARE(table.index(0, 0).data().toString(), QStringLiteral("6"));
        QCOMPARE(covers.index(5).data(Qt::DecorationRole).value<QImage>().pixel(0, 0), coverOf(1).pixel(0, 0));
    }

    void opensInRecordOrder()
    {
        testing::writeBytes(path_, cardsWith("txtTitolo", {"Zelig", "Amarcord", "Mamma Roma"}));
        CollectionRows rows(dvd());
        QVERIFY(rows.open(path_));
        QCOMPARE(rows.cardCount(), qint64(3));
        QCOMPARE(shown(rows), (Positions {1, 2, 3}));
        QVERIFY(!rows.filtered());
        QCOMPARE(rows.sortField(), -1);

        CollectionTableModel table(rows);
        table.setColumns(fourColumns);
        QCOMPARE(table.index(2, 0).data().toString(), QStringLiteral("3"));
        QCOMPARE(table.index(2, 1).data().toString(), QStringLiteral("Mamma Roma"));
        QCOMPARE(table.index(2, 2).data().toString(), QString());
        QCOMPARE(table.positionAt(1), qint64(2));
    }

    // Values are stored as written (blanks too) and sorted as the program's
    // sorted lists are: ASCII letters folded, every other character by its
    // code, equal values in record order both ways.
    void sortsByText_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<Positions>("ascending");
        QTest::addColumn<Positions>("descending");

        QTest::newRow("ASCII case folded, equal values in record order")
            << QStringList {"alba", "Zorro", "Alba", "beta", "ALBA"} << Positions {1, 3, 5, 4, 2}
            << Positions {2, 4, 1, 3, 5};
        // Folding to lower case puts '_' (between 'Z' and 'a') before the letters.
        QTest::newRow("letters fold to lower case")
            << QStringList {"Zeta", "_nota", "[x]", "alfa"} << Positions {3, 2, 4, 1} << Positions {1, 4, 2, 3};
        QTest::newRow("accented letters keep their case and sort by code")
            << QStringList {"école", "Zorro", "Émile", "zebra", "ècole"} << Positions {4, 2, 3, 5, 1}
            << Positions {1, 5, 3, 2, 4};
        QTest::newRow("the code page's 0x80-0x9F by character, as the search's list")
            << QStringList {"€uro", "Ébène", "Œdipe", "ÿ", "Šárka"} << Positions {2, 4, 3, 5, 1}
            << Positions {1, 5, 3, 4, 2};
        // The first eight bytes and the rest are compared apart.
        QTest::newRow("values agreeing beyond eight bytes")
            << QStringList {"Il buono, il cattivo", "Il buono, il brutto", "il buono", "IL BUONO, IL BRUTTO", "Il buon",
                            "Il buono, il brutto!"}
            << Positions {5, 3, 2, 4, 6, 1} << Positions {1, 6, 2, 4, 3, 5};
        QTest::newRow("stored blanks trimmed, empty first") << QStringList {"  beta", "alfa  ", "", "   ", "Alfa"}
                                                            << Positions {3, 4, 2, 5, 1} << Positions {1, 2, 5, 3, 4};
    }
    void sortsByText()
    {
        QFETCH(QStringList, values);
        QFETCH(Positions, ascending);
        QFETCH(Positions, descending);
        testing::writeBytes(path_, cardsWith("txtTitolo", values));
        CollectionRows rows(dvd());
        QVERIFY(rows.open(path_));
        QVERIFY(rows.sortBy(title_, Qt::AscendingOrder));
        QCOMPARE(shown(rows), ascending);
        QVERIFY(rows.sortBy(title_, Qt::DescendingOrder));
        QCOMPARE(shown(rows), descending);
        QCOMPARE(rows.sortOrder(), Qt::DescendingOrder);
    }

    // The number column sorts by the card's position, whatever sort came before.
    void sortsByCardNumber()
    {
        testing::writeBytes(path_, cardsWith("txtTitolo", {"c", "a", "b", "a"}));
        CollectionRows rows(dvd());
        QVERIFY(rows.open(path_));
        CollectionTableModel table(rows);
        table.setColumns(fourColumns);
        table.sort(1, Qt::AscendingOrder);
        QCOMPARE(shown(rows), (Positions {2, 4, 3, 1}));
        table.sort(0, Qt::DescendingOrder);
        QCOMPARE(shown(rows), (Positions {4, 3, 2, 1}));
        QCOMPARE(table.index(0, 1).data().toString(), QStringLiteral("a"));
        table.sort(0, Qt::AscendingOrder);
        QCOMPARE(shown(rows), (Positions {1, 2, 3, 4}));
        QCOMPARE(table.index(3, 0).data().toString(), QStringLiteral("4"));
        QVERIFY(table.lastSortRead());
    }

    // The filter looks in the shown columns only (title and director here, the
    // notes hidden), as the search matches a box.
    void filters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Positions>("expected");

        QTest::newRow("in a shown column, letters folded") << QStringLiteral("FELL") << Positions {1, 3};
        QTest::newRow("in either shown column") << QStringLiteral("ro") << Positions {1, 2, 4};
        QTest::newRow("only in a hidden column") << QStringLiteral("restauro") << Positions {};
        QTest::newRow("empty keeps every card") << QString() << Positions {1, 2, 3, 4};
        QTest::newRow("blanks keep every card") << QStringLiteral("   ") << Positions {1, 2, 3, 4};
        QTest::newRow("as typed, blanks included") << QStringLiteral("roma ") << Positions {2};
        QTest::newRow("accented letter as stored") << QStringLiteral("città") << Positions {2};
        QTest::newRow("accented letters keep their case") << QStringLiteral("CITTÀ") << Positions {};
        QTest::newRow("a question mark is a character") << QStringLiteral("?") << Positions {4};
        QTest::newRow("a key the code page lacks finds nothing") << QStringLiteral("ł") << Positions {};
        QTest::newRow("nor does one mixing such a key") << QStringLiteral("Chi日") << Positions {};
    }
    void filters()
    {
        QFETCH(QString, typed);
        QFETCH(Positions, expected);
        testing::writeBytes(path_,
                            card({{"txtTitolo", "Roma"}, {"txtRegista", "Federico Fellini"}, {"txtNote", "restauro"}})
                                + card({{"txtTitolo", "Roma città aperta"}, {"txtRegista", "Rossellini"}})
                                + card({{"txtTitolo", "Amarcord"}, {"txtRegista", "Fellini"}})
                                + card({{"txtTitolo", "Chi? Io?"}, {"txtRegista", "Romano"}}));
        CollectionRows rows(dvd());
        QVERIFY(rows.open(path_));
        CollectionTableModel table(rows);
        table.setColumns({{QString(), QStringLiteral("N.")},
                          {QStringLiteral("txtTitolo"), QStringLiteral("Titolo")},
                          {QStringLiteral("txtRegista"), QStringLiteral("Regista")}});
        QVERIFY(table.setFilter(typed));
        QCOMPARE(shown(rows), expected);
        QCOMPARE(table.rowCount(), int(expected.size()));
        QCOMPARE(rows.filterText(), typed);
    }

    // A filter keeps the sort's order, a sort keeps the filter, and taking the
    // filter away gives every card back in the sort's order.
    void filterAndSortKeepEachOther()
    {
        testing::writeBytes(path_, card({{"txtTitolo", "Roma"}, {"txtRegista", "Fellini"}})
                                       + card({{"txtTitolo", "Accattone"}, {"txtRegista", "Pasolini"}})
                                       + card({{"txtTitolo", "Amarcord"}, {"txtRegista", "Fellini"}})
                                       + card({{"txtTitolo", "Mamma Roma"}, {"txtRegista", "Pasolini"}})
                                       + card({{"txtTitolo", "Teorema"}, {"txtRegista", "Pasolini"}}));
        CollectionRows rows(dvd());
        QVERIFY(rows.open(path_));
        const QList<int> fields {title_, director_};
        QVERIFY(rows.sortBy(title_, Qt::DescendingOrder));
        QCOMPARE(shown(rows), (Positions {5, 1, 4, 3, 2}));
        QVERIFY(rows.setFilter(QStringLiteral("ma"), fields)); // all but Accattone
        QCOMPARE(shown(rows), (Positions {5, 1, 4, 3}));
        QVERIFY(rows.sortBy(director_, Qt::AscendingOrder));
        QCOMPARE(shown(rows), (Positions {1, 3, 4, 5}));
        QVERIFY(rows.filtered());
        QVERIFY(rows.setFilter(QString(), fields));
        QCOMPARE(shown(rows), (Positions {1, 3, 2, 4, 5}));
        QVERIFY(!rows.filtered());
    }

    void groupsOfValues_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("each value of a list, a value named twice once")
            << QStringList {"Fellini, Pasolini", "Pasolini", "Fellini; FELLINI", "", "Rota ,  Fellini"}
            << int(GroupKind::EachValue) << QStringList {"Fellini: 1 3 5", "Pasolini: 1 2", "Rota: 5", ": 4"};
        QTest::newRow("folded names merge, the first spelling kept")
            << QStringList {"monica vitti", "Monica Vitti", "", "MONICA VITTI", "Alain Delon"}
            << int(GroupKind::EachValue) << QStringList {"Alain Delon: 5", "monica vitti: 1 2 4", ": 3"};
        QTest::newRow("whole values, folded")
            << QStringList {"Scaffale 2", "scaffale 2", "Scaffale 10", "  "} << int(GroupKind::Whole)
            << QStringList {"Scaffale 10: 3", "Scaffale 2: 1 2", ": 4"};
        QTest::newRow("a list is one value when taken whole")
            << QStringList {"Fellini, Pasolini", "Fellini"} << int(GroupKind::Whole)
            << QStringList {"Fellini: 2", "Fellini, Pasolini: 1"};
        QTest::newRow("decades of the first year of four digits")
            << QStringList {"1997", "circa 1985?", "1990", "anni '60", "12345", "", "1999/2001", "2000"}
            << int(GroupKind::Decade) << QStringList {"1980-1989: 2", "1990-1999: 1 3 7", "2000-2009: 8", ": 4 5 6"};
        QTest::newRow("no value last, whatever the names")
            << QStringList {"", "(altro)", "~fine"} << int(GroupKind::Whole)
            << QStringList {"(altro): 2", "~fine: 3", ": 1"};
        QTest::newRow("names in the program's sort order")
            << QStringList {"Œdipe", "Zeta", "Émile", "alfa", "_nota"} << int(GroupKind::Whole)
            << QStringList {"_nota: 5", "alfa: 4", "Zeta: 2", "Émile: 3", "Œdipe: 1"};
    }
    void groupsOfValues()
    {
        QFETCH(QStringList, values);
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        testing::writeBytes(path_, cardsWith("txtRegista", values));
        CollectionRows rows(dvd());
        QVERIFY(rows.open(path_));
        const auto made = rows.groups(director_, GroupKind(kind));
        QVERIFY(made.has_value());
        QCOMPARE(described(*made), expected);
    }

    // The groups are made of the rows shown: filtered, in the sort's order;
    // each group's row gives its heading and count, the cards without a value
    // under the name they are given.
    void groupsFollowTheRows()
    {
        testing::writeBytes(path_, card({{"txtTitolo", "Roma"}, {"txtRegista", "Fellini"}})
                                       + card({{"txtTitolo", "Accattone"}, {"txtRegista", "Pasolini"}})
                                       + card({{"txtTitolo", "Amarcord"}, {"txtRegista", "Fellini"}})
                                       + card({{"txtTitolo", "Anonimo"}}) + card({{"txtTitolo", "Ignoto"}})
                                       + card({{"txtTitolo", "Teorema"}, {"txtRegista", "Pasolini"}}));
        CollectionRows rows(dvd());
        QVERIFY(rows.open(path_));
        CollectionTableModel table(rows);
        table.setColumns(fourColumns);
        output::GroupModel groups(table);

        table.sort(1, Qt::AscendingOrder);
        QVERIFY(groups.group(director_, GroupKind::Whole, QStringLiteral("Senza regista")));
        QCOMPARE(described(groups.groups()), (QStringList {"Fellini: 3 1", "Pasolini: 2 6", ": 4 5"}));
        const QModelIndex none = groups.index(2, 0);
        QCOMPARE(none.data().toString(), QStringLiteral("Senza regista (2)"));
        QCOMPARE(none.data(output::GroupModel::countRole).toLongLong(), qlonglong(2));
        QCOMPARE(none.data(output::GroupModel::positionRole).toLongLong(), qlonglong(0));
        QCOMPARE(groups.index(1, 1, none).data().toString(), QStringLiteral("Ignoto"));
        QCOMPARE(groups.index(1, 0, none).data().toString(), QStringLiteral("5"));

        QVERIFY(table.setFilter(QStringLiteral("a")));
        QVERIFY(groups.group(director_, GroupKind::Whole, QStringLiteral("Senza regista")));
        QCOMPARE(described(groups.groups()), (QStringList {"Fellini: 3 1", "Pasolini: 2 6", ": 4"}));
        QCOMPARE(groups.heading(2), QStringLiteral("Senza regista (1)"));
        QVERIFY(table.setFilter(QStringLiteral("teo")));
        QVERIFY(groups.group(director_, GroupKind::Whole, QStringLiteral("Senza regista")));
        QCOMPARE(described(groups.groups()), (QStringList {"Pasolini: 6"}));
        QCOMPARE(groups.rowCount(), 1);
    }

    // A length byte above its field's capacity is read as the capacity: the
    // text never takes in the next field (a director behind the title here),
    // nor reaches past the record for the last field of the last card.
    void damagedCardReadsWithinItsField()
    {
        const QByteArray xs(dvd().capacity(title_), 'X');
        QByteArray damaged = card({{"txtRegista", "Fellini"}});
        storeField(damaged, title_, xs, 255);
        const int lastField = dvd().fieldCount() - 1;
        const QByteArray ds(dvd().capacity(lastField), 'd');
        QByteArray last = card({{"txtTitolo", "Roma"}});
        storeField(last, lastField, ds, 255);
        testing::writeBytes(path_, card({{"txtTitolo", "Amarcord"}}) + damaged + last);

        CollectionRows rows(dvd());
        QVERIFY(rows.open(path_));
        QCOMPARE(rows.fieldOf(2, title_).toByteArray(), xs);
        QCOMPARE(rows.fieldOf(3, lastField).toByteArray(), ds);
        CollectionTableModel table(rows);
        table.setColumns({{QStringLiteral("txtTitolo"), QStringLiteral("Titolo")},
                          {dvd().name(lastField), QStringLiteral("Descrizione")}});
        QCOMPARE(table.index(1, 0).data().toString(), QString::fromLatin1(xs));
        QCOMPARE(table.index(2, 1).data().toString(), QString::fromLatin1(ds));

        QVERIFY(rows.setFilter(QStringLiteral("fellini"), {title_}));
        QCOMPARE(shown(rows), Positions {});
        QVERIFY(rows.setFilter(QStringLiteral("xxx"), {title_}));
        QCOMPARE(shown(rows), Positions {2});
        QVERIFY(rows.setFilter(QString(), {title_}));
        QVERIFY(rows.sortBy(title_, Qt::DescendingOrder));
        QCOMPARE(shown(rows), (Positions {2, 3, 1}));
        const auto made = rows.groups(title_, GroupKind::Whole);
        QVERIFY(made.has_value());
        QCOMPARE(described(*made).last(), QString::fromLatin1(xs) + QStringLiteral(": 2"));
        QVERIFY(!rows.readFailed());
    }

    void fileCutShortShowsWholeCards()
    {
        const QByteArray whole = cardsWith("txtTitolo", {"Zelig", "Amarcord", "Mamma Roma"});
        testing::writeBytes(path_, whole + card({{"txtTitolo", "Mezzo"}}).left(dvd().recordSize() / 2));
        CollectionRows rows(dvd());
        QVERIFY(rows.open(path_));
        QCOMPARE(rows.cardCount(), qint64(3));
        QVERIFY(rows.sortBy(title_));
        QCOMPARE(shown(rows), (Positions {2, 3, 1}));
        QVERIFY(rows.setFilter(QStringLiteral("m"), {title_}));
        QCOMPARE(shown(rows), (Positions {2, 3}));
        QCOMPARE(rows.textOf(3, title_), QStringLiteral("Mamma Roma"));
        QVERIFY(rows.record(4) == nullptr);
        const auto made = rows.groups(title_, GroupKind::Whole);
        QVERIFY(made.has_value());
        QCOMPARE(described(*made), (QStringList {"Amarcord: 2", "Mamma Roma: 3"}));
        QVERIFY(!rows.readFailed());
    }

    // No file in a folder that is there is an empty collection, and every
    // pass over it leaves it uncreated; a path through a folder that is gone
    // cannot be opened, which is told.
    void missingArchive()
    {
        CollectionRows rows(dvd());
        QVERIFY(rows.open(path_));
        QCOMPARE(rows.size(), 0);
        QVERIFY(rows.sortBy(title_));
        QVERIFY(rows.setFilter(QStringLiteral("a"), {title_}));
        const auto made = rows.groups(title_, GroupKind::Whole);
        QVERIFY(made.has_value() && made->empty());
        QVERIFY(!rows.refreshIfChanged());
        QVERIFY(!QFileInfo::exists(path_));

        CollectionRows lost(dvd());
        QVERIFY(!lost.open(folder_.filePath(QStringLiteral("sparita/Film.dvd"))));
        QCOMPARE(lost.size(), 0);
        QVERIFY(!QFileInfo::exists(folder_.filePath(QStringLiteral("sparita"))));
    }

    // An archive that can no longer be read (a folder now lies in its place)
    // leaves the rows as they were, and every pass that fails says so: an
    // empty or stale table is no picture of the archive.
    void unreadableArchiveIsTold()
    {
        testing::writeBytes(path_, cardsWith("txtTitolo", {"Roma", "Amarcord", "Teorema"}));
        CollectionRows rows(dvd());
        QVERIFY(rows.open(path_));
        CollectionTableModel table(rows);
        table.setColumns(fourColumns);
        output::GroupModel groups(table);
        table.sort(1, Qt::AscendingOrder);
        QVERIFY(table.setFilter(QStringLiteral("r")));
        QCOMPARE(shown(rows), (Positions {2, 1, 3}));

        QVERIFY(QFile::remove(path_));
        QVERIFY(QDir().mkdir(path_));
        QSignalSpy told(&table, &CollectionTableModel::archiveUnreadable);
        table.sort(1, Qt::DescendingOrder);
        QVERIFY(!table.lastSortRead());
        QCOMPARE(shown(rows), (Positions {2, 1, 3}));
        QCOMPARE(rows.sortOrder(), Qt::AscendingOrder);
        QVERIFY(!table.setFilter(QStringLiteral("roma")));
        QCOMPARE(shown(rows), (Positions {2, 1, 3}));
        QCOMPARE(told.count(), 2);
        QVERIFY(!groups.group(title_, GroupKind::Whole, QStringLiteral("Senza titolo")));
        QCOMPARE(groups.rowCount(), 0);

        QVERIFY(table.refreshIfChanged());
        QCOMPARE(told.count(), 3);
    }

    // Cards added after the archive was opened, and a card rewritten in place,
    // are taken at the next refresh, under the same sort and filter.
    void refreshTakesWhatChanged()
    {
        testing::writeBytes(path_, cardsWith("txtTitolo", {"Roma", "Amarcord", "Otto e mezzo", "La strada"}));
        CollectionRows rows(dvd());
        QVERIFY(rows.open(path_));
        QVERIFY(rows.sortBy(title_, Qt::DescendingOrder));
        QVERIFY(rows.setFilter(QStringLiteral("a"), {title_}));
        QCOMPARE(shown(rows), (Positions {1, 4, 2}));
        QCOMPARE(rows.textOf(3, title_), QStringLiteral("Otto e mezzo")); // drawn, so held
        QVERIFY(!rows.refreshIfChanged());

        appendCards(path_, {card({{"txtTitolo", "Nashville"}}), card({{"txtTitolo", "Zelig"}})});
        QVERIFY(rows.refreshIfChanged());
        QCOMPARE(rows.cardCount(), qint64(6));
        QCOMPARE(shown(rows), (Positions {1, 5, 4, 2}));
        QCOMPARE(rows.sortField(), title_);
        QCOMPARE(rows.sortOrder(), Qt::DescendingOrder);
        QCOMPARE(rows.filterText(), QStringLiteral("a"));
        QVERIFY(!rows.refreshIfChanged());

        overwriteCard(path_, 3, card({{"txtTitolo", "Accattone"}}));
        QVERIFY(rows.refreshIfChanged());
        QCOMPARE(shown(rows), (Positions {1, 5, 4, 2, 3}));
        QCOMPARE(rows.textOf(3, title_), QStringLiteral("Accattone"));
    }

    // A pass over the archive (a sort, a filter) made after a card was
    // rewritten in place orders the rows by the card as it now is, and draws
    // it as it now is too.
    void passAfterRewriteDrawsTheCardAsItIs_data()
    {
        QTest::addColumn<bool>("sorting");
        QTest::newRow("sort") << true;
        QTest::newRow("filter") << false;
    }
    void passAfterRewriteDrawsTheCardAsItIs()
    {
        QFETCH(bool, sorting);
        testing::writeBytes(path_, cardsWith("txtTitolo", {"Roma", "Amarcord", "La strada"}));
        CollectionRows rows(dvd());
        QVERIFY(rows.open(path_));
        QCOMPARE(rows.textOf(1, title_), QStringLiteral("Roma"));

        overwriteCard(path_, 1, card({{"txtTitolo", "Zabriskie Point"}}));
        if (sorting) {
            QVERIFY(rows.sortBy(title_));
            QCOMPARE(shown(rows), (Positions {2, 3, 1}));
        } else {
            QVERIFY(rows.setFilter(QStringLiteral("point"), {title_}));
            QCOMPARE(shown(rows), Positions {1});
        }
        QCOMPARE(rows.textOf(1, title_), QStringLiteral("Zabriskie Point"));
    }

    // A sort by the card's number and a blank filter read nothing: a card
    // added before them is still news to the next refresh.
    void refreshAfterAPassThatReadsNothing_data()
    {
        QTest::addColumn<bool>("sorting");
        QTest::newRow("sort by number") << true;
        QTest::newRow("blank filter") << false;
    }
    void refreshAfterAPassThatReadsNothing()
    {
        QFETCH(bool, sorting);
        testing::writeBytes(path_, cardsWith("txtTitolo", {"Roma", "Amarcord", "La strada"}));
        CollectionRows rows(dvd());
        QVERIFY(rows.open(path_));
        appendCards(path_, {card({{"txtTitolo", "Nashville"}})});
        if (sorting)
            QVERIFY(rows.sortBy(-1, Qt::DescendingOrder));
        else
            QVERIFY(rows.setFilter(QStringLiteral(" "), {title_}));
        QVERIFY(rows.refreshIfChanged());
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.textOf(rows.positionAt(sorting ? 0 : 3), title_), QStringLiteral("Nashville"));
    }

    // A pass shared out among threads gives the rows one thread gives: the
    // same sort (equal values in record order across the parts' seams), the
    // same filter, the same groups with the spelling first met in the archive.
    void partsGiveWhatOnePassGives_data()
    {
        QTest::addColumn<int>("parts");
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
        QTest::newRow("four") << 4;
    }
    void partsGiveWhatOnePassGives()
    {
        QFETCH(int, parts);
        const QStringList directors {"Leone", "bava",    "Fellini", "LEONE",  "Bava, Leone",
                                     "",      "Argento", "leone",   "fellini"};
        QByteArray file;
        for (int k = 0; k < directors.size(); ++k)
            file += card({{"txtRegista", directors[k]}, {"txtTitolo", QStringLiteral("Film %1").arg(k % 3)}});
        testing::writeBytes(path_, file);
        const auto pass = [this](int n) {
            CollectionRows::setParts(n == 1 ? 1000 : 0, n);
            CollectionRows rows(dvd());
            QStringList seen;
            if (!rows.open(path_) || !rows.sortBy(fieldIndex("txtRegista"), Qt::DescendingOrder))
                return QStringList {QStringLiteral("unread")};
            seen << QString::number(rows.size());
            for (quint32 p : rows.shown())
                seen << QString::number(p);
            const auto grouped = rows.groups(fieldIndex("txtRegista"), GroupKind::EachValue);
            seen += grouped ? described(*grouped) : QStringList {QStringLiteral("no groups")};
            if (!rows.setFilter(QStringLiteral("film 1"), {fieldIndex("txtTitolo")}))
                return QStringList {QStringLiteral("unfiltered")};
            for (quint32 p : rows.shown())
                seen << QString::number(p);
            return seen;
        };
        const QStringList one = pass(1);
        const QStringList shared = pass(parts);
        CollectionRows::setParts(-1, 0);
        QCOMPARE(shared, one);
        QCOMPARE(one, (QStringList {"9", "1", "4", "8", "3", "9", "5", "2", "7", "6", "Argento: 7", "bava: 5 2",
                                    "Fellini: 3 9", "Leone: 1 4 8 5", ": 6", "8", "5", "2"}));
    }

    // A thumbnail is asked for when an item's picture is read, once for each
    // card however often it is read again, and follows the card, not the row,
    // through a sort. A card without one shows the placeholder.
    void coversAskOnlyForWhatIsDrawn()
    {
        testing::writeBytes(path_, cardsWith("txtTitolo", {"Roma", "Amarcord", "Senza foto", "Zelig", "Teorema"}));
        CollectionRows rows(dvd());
        QVERIFY(rows.open(path_));
        CollectionTableModel table(rows);
        table.setColumns(fourColumns);
        Positions asked;
        QImage placeholder(2, 2, QImage::Format_RGB32);
        placeholder.fill(Qt::blue);
        output::CoverModel covers(
            table, title_,
            [&asked](quint32 position) {
                asked << position;
                return position == 3 ? QImage() : coverOf(position);
            },
            placeholder);

        for (int row = 0; row < covers.rowCount(); ++row)
            QVERIFY(!covers.index(row).data().toString().isEmpty());
        QCOMPARE(asked, Positions {});

        const auto picture = [&covers](int row) { return covers.index(row).data(Qt::DecorationRole).value<QImage>(); };
        QCOMPARE(picture(1).pixel(0, 0), coverOf(2).pixel(0, 0));
        QCOMPARE(picture(2), placeholder);
        QCOMPARE(picture(1).pixel(0, 0), coverOf(2).pixel(0, 0));
        QCOMPARE(picture(2), placeholder);
        QCOMPARE(asked, (Positions {2, 3}));
        QCOMPARE(covers.thumbnailsAsked(), qint64(2));

        table.sort(1, Qt::DescendingOrder); // Zelig, Teorema, Senza foto, Roma, Amarcord
        QCOMPARE(picture(0).pixel(0, 0), coverOf(4).pixel(0, 0));
        QCOMPARE(picture(4).pixel(0, 0), coverOf(2).pixel(0, 0));
        QCOMPARE(picture(2), placeholder);
        QCOMPARE(asked, (Positions {2, 3, 4}));

        covers.dropThumbnails();
        QCOMPARE(picture(0).pixel(0, 0), coverOf(4).pixel(0, 0));
        QCOMPARE(asked, (Positions {2, 3, 4, 4}));
    }
};

QTEST_GUILESS_MAIN(TestCollectionViews)
#include "test_collection_views.moc"
