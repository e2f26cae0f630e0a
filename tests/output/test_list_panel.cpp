// The list panel shared by the search and filmography windows: its model under
// Qt's own model checker, find in the list, and each line's record position.
#include "output/ListPanel.h"
#include "storage/TextCodec.h"
#include "support/ScriptedSeams.h"
#include "ui/LineListModel.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using storage::CodePageLines;
using storage::LineList;

namespace {

// Lines in the code page, the k-th with position 10 + k.
LineList lines(const QStringList& texts, LineList::Order order)
{
    CodePageLines bytes;
    for (qsizetype k = 0; k < texts.size(); ++k)
        bytes.add(storage::toCodePage(texts.at(k)), 10 + k);
    return LineList(std::move(bytes), order);
}

} // namespace

class TestListPanel : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> window_;
    output::ListPanel* panel_ = nullptr;
    std::unique_ptr<testing::ScriptedMessages> messages_;

    void find(const QString& key)
    {
        panel_->findBox()->setText(key);
        QTest::mouseClick(panel_->findButton(), Qt::LeftButton);
    }

private slots:
    void init()
    {
        messages_ = std::make_unique<testing::ScriptedMessages>();
        window_ = std::make_unique<QWidget>();
        window_->resize(600, 400);
        panel_ = new output::ListPanel(
            window_.get(), {QRect(0, 0, 30, 30), QRect(40, 0, 300, 30), QRect(350, 0, 100, 30), QRect(0, 40, 600, 350)},
            QStringLiteral(":/editor/trova_lente.svg"));
        QObject::connect(panel_->findButton(), &QPushButton::clicked, panel_,
                         [this] { panel_->findNext(window_.get()); });
        window_->show();
        QApplication::setActiveWindow(window_.get());
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    void cleanup()
    {
        window_.reset();
        messages_.reset();
    }

    // The model keeps Qt's rules through resets, sorted, in file order and empty.
    void modelKeepsTheRules()
    {
        QAbstractItemModelTester tester(panel_->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        panel_->setLines(lines({"beta", "Alfa", "gamma"}, LineList::Order::Sorted));
        QCOMPARE(panel_->texts(), (QStringList {"Alfa", "beta", "gamma"}));
        panel_->setLines(lines({"beta", "Alfa"}, LineList::Order::AsAdded));
        QCOMPARE(panel_->texts(), (QStringList {"beta", "Alfa"}));
        panel_->setLines({});
        QCOMPARE(panel_->model()->rowCount(), 0);
        QCOMPARE(panel_->model()->positionAt(0), qint64(0));
    }

    // A chosen line names its record by position, whatever the order shown.
    void selectedLineKeepsItsPosition()
    {
        panel_->setLines(lines({"uguale", "altro", "uguale"}, LineList::Order::Sorted));
        QCOMPARE(panel_->selectedPosition(), qint64(0)); // nothing selected
        const QList<qint64> expected = {11, 10, 12}; // "altro", then the two equal lines in file order
        for (int row = 0; row < 3; ++row) {
            panel_->selectRow(row);
            QCOMPARE(panel_->selectedPosition(), expected.at(row));
        }
    }

    // Find in the list: a new key starts from the top whatever is selected, the
    // same key moves on and wraps, a key after a miss is a new key, and the key
    // is sought as typed: not trimmed, accents not folded.
    void findInTheList()
    {
        panel_->setLines(
            lines({"Roma 1945", "Milano", "roma città", "Città di Roma", "  Roma "}, LineList::Order::AsAdded));
        panel_->selectRow(3);
        find("roma");
        QCOMPARE(panel_->selectedRow(), 0); // from the top, not from the selected line
        find("roma");
        QCOMPARE(panel_->selectedRow(), 2);
        find("roma");
        QCOMPARE(panel_->selectedRow(), 3);
        find("roma");
        QCOMPARE(panel_->selectedRow(), 4);
        find("roma");
        QCOMPARE(panel_->selectedRow(), 0); // wrapped
        find("Napoli");
        QCOMPARE(panel_->selectedRow(), 0); // a miss leaves the selection
        panel_->selectRow(3);
        find("roma"); // after the miss, "roma" is a new key again
        QCOMPARE(panel_->selectedRow(), 0);
        find(" roma ");
        QCOMPARE(panel_->selectedRow(), 4); // the blanks are part of the key
        find("CITTÀ");
        QCOMPARE(panel_->selectedRow(), 4); // an accented capital is not folded: no match
        find("città");
        QCOMPARE(panel_->selectedRow(), 2);
        QCOMPARE(messages_->count(), 0);
    }

    void findInAnEmptyList()
    {
        find("x");
        QCOMPARE(messages_->count(), 1);
        QCOMPARE(messages_->lastKind(), ui::MessageKind::Plain);
        QCOMPARE(messages_->lastText(), QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
    }

    void enterInTheFindBoxMovesToTheButton()
    {
        panel_->setLines(lines({"uno"}, LineList::Order::AsAdded));
        panel_->findBox()->setFocus();
        panel_->findBox()->setText("uno");
        QTest::keyClick(panel_->findBox(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(panel_->findButton()));
        QCOMPARE(panel_->selectedRow(), -1); // it does not press it
    }
};

QTEST_MAIN(TestListPanel)
#include "test_list_panel.moc"
