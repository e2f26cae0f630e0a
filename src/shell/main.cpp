#include "shell/CommandLine.h"
#include "shell/DataFolder.h"
#include "shell/WindowSet.h"
#include "storage/FolderLock.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    // The command line is read before the window system starts: the options,
    // the version, a scheduled copy, an import and a wrong command line end
    // here, and need no display.
    QString chosenFolder;
    if (const std::optional<int> code = shell::runWithoutWindows(argc, argv, &chosenFolder))
        return *code;
    QApplication app(argc, argv);
    // The name also names the user's data folder (~/.local/share/Lumivo).
    QApplication::setApplicationName(QStringLiteral("Lumivo"));
    QApplication::setApplicationVersion(QStringLiteral(LUMIVO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(LUMIVO_DESKTOP_ID));
    // The toolkit's own texts (file dialogs, standard buttons) in Italian too.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);

    // One program per folder: a second one started on the same folder stops
    // here, before it shows or writes anything; so does one whose folder cannot
    // be made or written.
    shell::Places places = shell::placesOfThisRun();
    places.chosen = chosenFolder;
    const std::unique_ptr<storage::FolderLock> folder = shell::open(places);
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
