// lumivo-prerender <svg> <width> <height> <out> [<width> <height> <out>]...:
// draws an artwork at one size or more the way a picture draws it
// (antialiased, stretched to the rectangle, on transparency), parsing it once.
// An <out> ending in .png gets a PNG: the program's icons for the icon theme,
// and the artwork of a build that cannot draw SVG at run time. Any other gets
// the pixels raw: premultiplied ARGB, one 32-bit word per pixel in this
// machine's byte order, row after row; the first window blits these instead of
// parsing and drawing its SVG at start-up.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

bool writeRaw(const QImage& image, const QString& path)
{
    QFile out(path);
    const auto bytes = static_cast<qint64>(image.sizeInBytes());
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && out.write(reinterpret_cast<const char*>(image.constBits()), bytes) == bytes && out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    struct Output {
        int width = 0;
        int height = 0;
        QString path;
    };
    QList<Output> outputs;
    bool wellFormed = args.size() >= 5 && (args.size() - 2) % 3 == 0;
    for (qsizetype i = 2; wellFormed && i + 2 < args.size(); i += 3) {
        bool wide = false;
        bool high = false;
        const Output output {args[i].toInt(&wide), args[i + 1].toInt(&high), args[i + 2]};
        wellFormed = wide && high && output.width > 0 && output.height > 0;
        outputs.append(output);
    }
    if (!wellFormed) {
        err << "Uso: lumivo-prerender <svg> <larghezza> <altezza> <file> [<larghezza> <altezza> <file>]...\n";
        return 1;
    }
    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid()) {
        err << "SVG non leggibile: " << args[1] << "\n";
        return 2;
    }
    for (const Output& output : outputs) {
        QImage image(output.width, output.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(0, 0, output.width, output.height));
        }
        const bool written =
            output.path.endsWith(QLatin1String(".png")) ? image.save(output.path, "PNG") : writeRaw(image, output.path);
        if (!written) {
            err << "Immagine non scritta: " << output.path << "\n";
            return 2;
        }
    }
    return 0;
}
