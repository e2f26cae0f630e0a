// The baseline of the start-up benchmark: the least a Qt Widgets program does
// to put a window on screen, one empty widget shown by the event loop.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    return QApplication::exec();
}
