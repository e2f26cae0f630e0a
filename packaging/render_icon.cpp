// lumivo-render-icon <svg> <size> <png>: draws the program's icon at size x size
// pixels, centred on a transparent square, for the icon theme.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char** argv)
{
    // The platform is chosen when QGuiApplication is built, so this has to come first; on a
    // machine with no display the default one would end the program. A value the caller has
    // already set wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    bool sized = false;
    // The program's own name counts, so three arguments make four. A wrong count or a text such as
    // "64x" leaves sized false, and both end in the usage line.
    const int size = args.size() == 4 ? args[2].toInt(&sized) : 0;
    if (!sized || size <= 0) {
        err << "Uso: lumivo-render-icon <svg> <lato in pixel> <png>\n";
        return 1;
    }
    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid()) {
        err << "SVG non leggibile: " << args[1] << "\n";
        return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 200 x 100 drawing at size 64 fills 64 x 32, leaving 16 clear rows above and below.
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    if (!image.save(args[3], "PNG")) {
        err << "PNG non scritto: " << args[3] << "\n";
        return 2;
    }
    return 0;
}
