// Small shared pieces of the windows: how a picture is fitted into its frame,
// the process-wide short date, the boxes that hold only code-page text, and the
// artwork that the build draws ahead for the first window.
#include "ui/CodePageBox.h"
#include "ui/PictureButton.h"
#include "ui/PictureFrame.h"
#include "ui/TextSettings.h"

#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QResource>
#include <QtTest>

// The Windows build may have no Qt Svg: the logo is then drawn from the
// build's pixels alone, and there is no SVG to hold them against.
#if __has_include(<QSvgRenderer>)
#include <QSvgRenderer>
#define LUMIVO_TEST_HAS_SVG 1
#endif

namespace {

#ifdef LUMIVO_TEST_HAS_SVG
// The artwork drawn onto the access windows' steel blue, as a window draws it.
QImage drawnOnBlue(const std::function<void(QPainter&)>& draw, QSize size, qreal devicePixelRatio)
{
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(QColor(0x46, 0x82, 0xB4));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

int largestChannelDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}
#endif

} // namespace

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

    // The logo of the access windows is drawn by the build at the size they
    // show it. Drawn from those pixels or from its SVG (a fractional place, a
    // denser screen), it looks as the SVG drawn straight onto the window:
    // nothing stale, no colour channels swapped, no pixel out of place.
    void theLogoLooksTheSameFromThePixelsTheBuildDrew_data()
    {
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<qreal>("devicePixelRatio");
        QTest::newRow("whole pixels: the build's pixels") << QPointF(0, 0) << 1.0;
        QTest::newRow("moved by whole pixels: the build's pixels") << QPointF(3, 2) << 1.0;
        QTest::newRow("half a pixel: the SVG") << QPointF(0.5, 0) << 1.0;
        QTest::newRow("denser screen: the SVG") << QPointF(0, 0) << 2.0;
    }
    void theLogoLooksTheSameFromThePixelsTheBuildDrew()
    {
#ifndef LUMIVO_TEST_HAS_SVG
        QSKIP("this build has no Qt Svg (none is built for Windows): the SVG the pixels are held against cannot "
              "be drawn");
#else
        QFETCH(QPointF, offset);
        QFETCH(qreal, devicePixelRatio);
        const QString logo = QStringLiteral(":/shell/logo.svg");
        const QSize area(386, 104);
        const QRectF place(offset, QSizeF(380, 100));
        QCOMPARE(QResource(QStringLiteral(":/prerendered/shell/logo.svg.380x100")).uncompressedSize(),
                 qint64(380 * 100 * 4));

        const QImage drawn = drawnOnBlue([&](QPainter& p) { ui::drawArtwork(p, logo, place); }, area, devicePixelRatio);
        QSvgRenderer svg(logo);
        const QImage expected = drawnOnBlue([&](QPainter& p) { svg.render(&p, place); }, area, devicePixelRatio);
        QVERIFY(largestChannelDifference(drawn, expected) <= 2);
        // The logo is there at all: its white card differs from the blue.
        const QImage blue = drawnOnBlue([](QPainter&) {}, area, devicePixelRatio);
        QVERIFY(largestChannelDifference(drawn, blue) > 100);
#endif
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
