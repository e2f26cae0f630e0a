// lumivo-prerender <svg> <width> <height> <out>: draws an artwork at a given
// size the way a picture draws it (antialiased, stretched to the rectangle, on
// transparency). An <out> ending in .png gets a PNG: the program's icons for the
// icon theme. Any other gets the pixels raw: premultiplied ARGB, one 32-bit word
// per pixel in this machine's byte order, row after row; the first window blits
// these instead of parsing and drawing its SVG at start-up.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    bool wide = false;
    bool high = false;
    const int width = args.size() == 5 ? args[2].toInt(&wide) : 0;
    const int height = args.size() == 5 ? args[3].toInt(&high) : 0;
    if (!wide || !high || width <= 0 || height <= 0) {
        err << "Uso: lumivo-prerender <svg> <larghezza> <altezza> <file>\n";
        return 1;
    }
    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid()) {
        err << "SVG non leggibile: " << args[1] << "\n";
        return 2;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }
    bool written = false;
    if (args[4].endsWith(QLatin1String(".png"))) {
        written = image.save(args[4], "PNG");
    } else {
        QFile out(args[4]);
        const auto bytes = static_cast<qint64>(image.sizeInBytes());
        written = out.open(QIODevice::WriteOnly | QIODevice::Truncate)
                  && out.write(reinterpret_cast<const char*>(image.constBits()), bytes) == bytes && out.flush();
    }
    if (!written) {
        err << "Immagine non scritta: " << args[4] << "\n";
        return 2;
    }
    return 0;
}
