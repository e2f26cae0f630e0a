// Small shared pieces of the windows: how a picture is fitted into its frame,
// the process-wide short date, and the boxes that hold only code-page text.
#include "ui/CodePageBox.h"
#include "ui/PictureFrame.h"
#include "ui/TextSettings.h"

#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QtTest>

class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void picturesFitTheirFrameKeepingProportions_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("drawn");
        const QRect frame(10, 20, 300, 400);
        QTest::newRow("wide: full width, centred vertically") << QSize(600, 200) << frame << QRect(10, 170, 300, 100);
        QTest::newRow("tall: full height, centred across") << QSize(100, 800) << frame << QRect(135, 20, 50, 400);
        QTest::newRow("smaller: scaled up") << QSize(30, 40) << frame << QRect(10, 20, 300, 400);
        QTest::newRow("smaller and wide: scaled up to the width") << QSize(30, 10) << frame << QRect(10, 170, 300, 100);
        QTest::newRow("empty picture: nothing") << QSize(0, 0) << frame << QRect();
        QTest::newRow("empty frame: nothing") << QSize(30, 40) << QRect(0, 0, 0, 10) << QRect();
    }
    void picturesFitTheirFrameKeepingProportions()
    {
        QFETCH(QSize, picture);
        QFETCH(QRect, frame);
        QFETCH(QRect, drawn);
        QCOMPARE(ui::fitKeepingProportions(picture, frame), drawn);
    }

    void theShortDateHasFourDigitsOfYear()
    {
        ui::applyTextSettings();
        // The Italian locale's own short form has a two-digit year; the program's does not.
        QCOMPARE(ui::formatShortDate(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
        QCOMPARE(ui::shortDateFormat(), QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    }

    void aCodePageBoxKeepsTheCursorAfterTheSameLetters()
    {
        QLineEdit box;
        ui::acceptCodePageOnly(&box);
        box.insert(QStringLiteral("Kieś"));
        QCOMPARE(box.text(), QStringLiteral("Kies"));
        QCOMPARE(box.cursorPosition(), 4);
        box.setCursorPosition(0);
        box.insert(QStringLiteral("日"));
        QCOMPARE(box.text(), QStringLiteral("Kies"));
        QCOMPARE(box.cursorPosition(), 0);
        box.insert(QStringLiteral("Ś"));
        QCOMPARE(box.text(), QStringLiteral("SKies"));
        QCOMPARE(box.cursorPosition(), 1);
    }
};

QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
