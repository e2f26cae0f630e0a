#include "shell/CommandLine.h"
#include "shell/WindowSet.h"
#include "storage/FolderLock.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    // A task for the command line runs without windows and ends here.
    if (const std::optional<int> code = runWithoutWindows(argc, argv))
        return *code;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumivo"));
    // The toolkit's own texts (file dialogs, standard buttons) in Italian too.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);
    // One program per folder: a second one started on the same folder stops
    // here, before it shows or writes anything.
    const std::unique_ptr<storage::FolderLock> folder = claimProgramFolder();
    if (!folder)
        return 1;
    int result = 0;
    {
        WindowSet windows;
        windows.start();
        result = QApplication::exec();
    } // every window is destroyed here, before the application
    return result;
}
