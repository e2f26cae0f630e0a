#include "shell/WindowSet.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumivo"));
    int result = 0;
    {
        WindowSet windows;
        windows.start();
        result = QApplication::exec();
    } // every window is destroyed here, before the application
    return result;
}
