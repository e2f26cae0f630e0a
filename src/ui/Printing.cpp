#include "ui/Printing.h"

#include "storage/SystemLibrary.h"
#include "ui/Dialogs.h"
#include "ui/Messages.h"
#include "ui/PrintModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <list>

namespace ui {
namespace {
Printing::Responder& current()
{
    static Printing::Responder r;
    return r;
}

Printing::DialogResponder& currentDialog()
{
    static Printing::DialogResponder r;
    return r;
}

Printing::PrinterSource& currentSource()
{
    static Printing::PrinterSource s;
    return s;
}

// The print module, loaded by the first print that needs it and kept; null,
// with a word on standard error, where it cannot be loaded, and looked for
// again at the next print (a module put back meanwhile is found).
PrintModuleEntry printModule()
{
    static PrintModuleEntry entry = nullptr;
    if (entry)
        return entry;
    QString why;
    for (const QString& path : printModuleCandidates()) {
        if (!QFileInfo::exists(path))
            continue;
        // Kept for the life of the program, loaded or not: a library once
        // loaded is never unloaded.
        static std::list<storage::SystemLibrary> modules;
        storage::SystemLibrary& module = modules.emplace_back(QFile::encodeName(path).constData());
        if (module.bind(entry, printModuleEntryName))
            return entry;
        why = module.errorString();
    }
    qWarning("Lumivo: print module not loaded: %s", qPrintable(why.isEmpty() ? QStringLiteral("not found") : why));
    return nullptr;
}
} // namespace

QStringList printModuleCandidates()
{
    // Beside the executable first: a portable folder, copied anywhere,
    // carries its module there. Then where the package installs it.
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString installed = QLatin1String(LUMIVO_PRINT_MODULE);
    return {folder + QFileInfo(installed).fileName(), QDir::cleanPath(folder + installed)};
}

QPageLayout Printing::pageLayout(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

PrintResult Printing::run(QWidget* parent, const PrintJob& job)
{
    if (current()) {
        // The stand-in answers yes or no; whether a no was a failure is told by
        // the drawing itself.
        const auto failed = std::make_shared<bool>(false);
        // The caller's job is const, so the wrapper goes on a copy; the copy's render() calls the
        // wrapped draw too. The flag is shared by pointer, so it stays valid even if a responder
        // keeps the job after run returns.
        PrintJob watched = job;
        watched.draw = [failed, draw = job.draw](QPagedPaintDevice& device, const QList<int>& pages) {
            // A job without a draw function counts as failed, and one failure sticks even if a
            // later draw succeeds.
            const bool drawn = draw && draw(device, pages);
            *failed = *failed || !drawn;
            return drawn;
        };
        // A true answer wins over a failed drawing. On false, a draw that failed gives Failed,
        // while a responder that drew nothing, or drew without failure, gives Cancelled.
        if (current()(watched))
            return job.preview ? PrintResult::Previewed : PrintResult::Printed;
        return *failed ? PrintResult::Failed : PrintResult::Cancelled;
    }

    const PrintModuleEntry print = printModule();
    if (!print) {
        Messages::warning(parent, QStringLiteral("Attenzione: manca il modulo di stampa di Lumivo (%1); "
                                                 "reinstallare Lumivo.")
                                      .arg(QFileInfo(QLatin1String(LUMIVO_PRINT_MODULE)).fileName()));
        return PrintResult::Unavailable;
    }
    PrintModuleRequest request;
    request.parent = parent;
    // Only borrowed: the pointer is good for the length of this call.
    request.job = &job;
    request.dialogResponder = currentDialog();
    request.printerSource = currentSource();
    request.beforeModal = failIfUnscripted;
    return print(request);
}

void Printing::setResponder(Responder r) { current() = std::move(r); }
Printing::Responder Printing::responder() { return current(); }
void Printing::setDialogResponder(DialogResponder r) { currentDialog() = std::move(r); }
Printing::DialogResponder Printing::dialogResponder() { return currentDialog(); }
void Printing::setPrinterSource(PrinterSource s) { currentSource() = std::move(s); }
Printing::PrinterSource Printing::printerSource() { return currentSource(); }

} // namespace ui
