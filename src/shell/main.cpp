#include "shell/WindowSet.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumivo"));
    // The toolkit's own texts (file dialogs, standard buttons) in Italian too.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);
    int result = 0;
    {
        WindowSet windows;
        windows.start();
        result = QApplication::exec();
    } // every window is destroyed here, before the application
    return result;
}
