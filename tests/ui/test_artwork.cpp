// The artwork drawn the way a build without an SVG renderer draws it: from the
// pixels the build drew (lumivo-artwork.rcc, the same pixels that the Windows
// build compiles in), compared with the SVG drawn straight at the same place.
// At a size the build drew, on a screen of 1, 1.25, 1.5 or 2 device pixels per
// pixel, the two match to a shade, one pixel for one; at a size it did not
// draw, the nearest larger is scaled, never nothing, and the missing size is
// named on the warning channel.
#include "ui/PictureButton.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

// A build without Qt Svg (Windows) has compiled the pixels in and draws from
// them alone: there is no SVG to hold them against.
#if __has_include(<QSvgRenderer>)
#include <QSvgRenderer>
#define LUMIVO_TEST_HAS_SVG 1
#endif

namespace {

#ifdef LUMIVO_TEST_HAS_SVG
const QColor background(0x46, 0x82, 0xB4);

// The artwork drawn onto a coloured card of `size` at `ratio`, so that a fault
// in the transparency shows too.
QImage drawnOnColour(const std::function<void(QPainter&)>& draw, QSizeF size, qreal ratio)
{
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

QImage fromPixels(const QString& artwork, QSizeF size, qreal ratio)
{
    return drawnOnColour([&](QPainter& p) { ui::drawArtwork(p, artwork, QRectF(QPointF(), size)); }, size, ratio);
}

// The SVG drawn straight onto the device pixels that the rectangle of `size`
// covers, rounded to whole pixels as the build draws them.
QImage fromSvg(const QString& artwork, QSizeF size, qreal ratio)
{
    QSvgRenderer svg(artwork);
    const QSizeF whole = QSizeF((size * ratio).toSize()) / ratio;
    return drawnOnColour([&](QPainter& p) { svg.render(&p, QRectF(QPointF(), whole)); }, size, ratio);
}
#endif

struct Difference {
    int largest = 0; // of any channel of any pixel
    double mean = 0; // over every channel of every pixel
};

Difference differenceOf(const QImage& a, const QImage& b)
{
    Difference d;
    if (a.size() != b.size())
        return {255, 255};
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int c : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))}) {
                d.largest = std::max(d.largest, c);
                sum += c;
            }
        }
    d.mean = double(sum) / (4.0 * double(a.width()) * double(a.height()));
    return d;
}

#ifndef LUMIVO_TEST_HAS_SVG
const char noSvg[] = "this build has no Qt Svg (none is built for Windows): the SVG the pixels are held against "
                     "cannot be drawn";
#endif

QByteArray describe(const Difference& d)
{
    return "largest " + QByteArray::number(d.largest) + ", mean " + QByteArray::number(d.mean, 'f', 3);
}

} // namespace

class TestArtwork : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
#ifdef LUMIVO_TEST_HAS_SVG
        const QString pixels = QCoreApplication::applicationDirPath() + QStringLiteral("/lumivo-artwork.rcc");
        QVERIFY2(ui::drawArtworkFromPixels(pixels),
                 qPrintable(pixels + QStringLiteral(" is missing: build the target lumivo_artwork_pixels")));
#endif
    }

    // Sizes from resources/artwork-sizes.txt, each at a ratio the build drew it at.
    void atASizeTheBuildDrewThePixelsLookAsTheSvg_data()
    {
        QTest::addColumn<QString>("artwork");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("a tool-bar icon at 1.5") << QStringLiteral(":/editor/salva.svg") << QSizeF(34, 34) << 1.5;
        QTest::newRow("the logo at 1.5") << QStringLiteral(":/shell/logo.svg") << QSizeF(380, 100) << 1.5;
        QTest::newRow("the logo at 1: its raw pixels") << QStringLiteral(":/shell/logo.svg") << QSizeF(380, 100) << 1.0;
        QTest::newRow("a wide heading at 1.5")
            << QStringLiteral(":/people/intestazione_attori.svg") << QSizeF(604, 34) << 1.5;
        QTest::newRow("the placeholder at 1.5")
            << QStringLiteral(":/dvd/locandina_vuota.svg") << QSizeF(307, 409) << 1.5;
        QTest::newRow("a hub tile at 2") << QStringLiteral(":/shell/tile_attori.svg") << QSizeF(192, 132) << 2.0;
        QTest::newRow("an icon at 1.25: 42.5 pixels, drawn at 43")
            << QStringLiteral(":/editor/trova.svg") << QSizeF(34, 34) << 1.25;
    }
    void atASizeTheBuildDrewThePixelsLookAsTheSvg()
    {
#ifndef LUMIVO_TEST_HAS_SVG
        QSKIP(noSvg);
#else
        QFETCH(QString, artwork);
        QFETCH(QSizeF, size);
        QFETCH(qreal, ratio);
        ui::recordArtworkRequests(true); // a size the build did not draw would be said
        QTest::failOnWarning(QRegularExpression(QStringLiteral("no pixels")));
        const QImage drawn = fromPixels(artwork, size, ratio);
        ui::recordArtworkRequests(false);
        const QImage svg = fromSvg(artwork, size, ratio);
        // To a shade, and one pixel for one: nothing resampled, where the
        // rectangle ends on a fraction of a pixel either.
        const Difference d = differenceOf(drawn, svg);
        QVERIFY2(d.largest <= 2, describe(d));
        // The artwork is there at all.
        const Difference fromBackground = differenceOf(drawn, drawnOnColour([](QPainter&) {}, size, ratio));
        QVERIFY2(fromBackground.largest > 100, describe(fromBackground));
#endif
    }

    // A size the build did not draw: from the nearest larger it drew, scaled
    // down smoothly, or from the largest, scaled up; named as missing.
    void atASizeTheBuildDidNotDrawTheNearestIsScaled_data()
    {
        QTest::addColumn<QSize>("device");
        QTest::addColumn<QSize>("source");
        // editor/salva.svg is drawn at 34, 43, 51 and 68 pixels square (the tool
        // bars), and at 60, 75, 90 and 120 (the export window).
        QTest::newRow("between two sizes: the larger") << QSize(40, 40) << QSize(43, 43);
        QTest::newRow("out of proportion: the smallest that covers it") << QSize(70, 36) << QSize(75, 75);
        QTest::newRow("beyond the largest: the largest, scaled up") << QSize(150, 150) << QSize(120, 120);
    }
    void atASizeTheBuildDidNotDrawTheNearestIsScaled()
    {
        QFETCH(QSize, device);
        QFETCH(QSize, source);
        const QString artwork = QStringLiteral(":/editor/salva.svg");
        ui::recordArtworkRequests(true);
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(
                QStringLiteral("no pixels of :/editor/salva.svg at %1x%2").arg(device.width()).arg(device.height())));
        const QImage drawn = ui::artworkImage(artwork, device);
        ui::recordArtworkRequests(false);

        const QImage built(
            QStringLiteral(":/prerendered/editor/salva.svg.%1x%2.png").arg(source.width()).arg(source.height()));
        QCOMPARE(built.size(), source);
        const QImage expected = built.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                    .scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const Difference d = differenceOf(drawn, expected);
        QVERIFY2(d.largest <= 1, describe(d));
    }

    // The image of an artwork for a frame: exactly the pixels asked for, on
    // transparency, and for the slide show, which keeps the artwork's
    // proportions, the SVG's proportions.
    void anImageOfTheArtworkHasTheSizeAskedAndTheArtworksProportions()
    {
#ifndef LUMIVO_TEST_HAS_SVG
        QSKIP(noSvg);
#else
        const QString portrait = QStringLiteral(":/people/ritratto_attore.svg");
        const QSize device(461, 614); // 307 x 409 at 1.5
        const QImage image = ui::artworkImage(portrait, device);
        QImage svg(device, QImage::Format_ARGB32_Premultiplied);
        svg.fill(Qt::transparent);
        {
            QPainter painter(&svg);
            painter.setRenderHint(QPainter::Antialiasing);
            QSvgRenderer(portrait).render(&painter, QRectF(QPointF(), QSizeF(device)));
        }
        const Difference d = differenceOf(image, svg);
        QVERIFY2(d.largest <= 2, describe(d));

        const QSize own = QSvgRenderer(portrait).defaultSize();
        const QSize drawn = ui::artworkSize(portrait);
        QVERIFY(!drawn.isEmpty());
        QVERIFY2(std::abs(double(drawn.width()) / drawn.height() - double(own.width()) / own.height()) < 0.002,
                 qPrintable(QStringLiteral("%1x%2").arg(drawn.width()).arg(drawn.height())));
#endif
    }
};

QTEST_MAIN(TestArtwork)
#include "test_artwork.moc"
