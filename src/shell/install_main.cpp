// lumivo-install <program folder>: lays down the password file and the user
// guide in the program folder, keeping whatever is already there.
#include "shell/Installer.h"

#include <QGuiApplication>
#include <QTextStream>

namespace {
const char* said(installer::Step step)
{
    switch (step) {
    case installer::Step::Written:
        return "scritto";
    case installer::Step::Kept:
        return "già presente, lasciato com'è";
    case installer::Step::Failed:
        return "ERRORE: non è stato possibile scriverlo";
    }
    return "";
}

// The guide is drawn with fonts, which need a platform, and no screen is
// needed. Linux's offscreen platform reads the system's fonts; Windows' own
// platform draws with them without a window, while its offscreen one has none.
void chooseDrawingPlatform()
{
#ifndef Q_OS_WIN
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}
} // namespace

int main(int argc, char** argv)
{
    chooseDrawingPlatform();
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        err << "Uso: lumivo-install <cartella del programma>\n";
        return 1;
    }
    const installer::Result result = installer::layDown(args[1]);
    out << storage::passwordFileName << ": " << QString::fromUtf8(said(result.password)) << "\n";
    out << storage::guideFileName << ": " << QString::fromUtf8(said(result.guide)) << "\n";
    return result.ok() ? 0 : 2;
}
