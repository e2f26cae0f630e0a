#include "ui/FileDialogs.h"

#include "storage/OwnFiles.h"
#include "storage/ProgramFolder.h"
#include "ui/Dialogs.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ui {

const QString FileDialogs::replaceQuestion = QStringLiteral("Il file %1 esiste già.\r\n\r\nSi desidera sostituirlo?");
const QString FileDialogs::catalogueFileRefused =
    QStringLiteral("Attenzione: %1 è un file del catalogo di Lumivo e non può essere sostituito.\r\n\r\n"
                   "Scegliere un altro nome o un'altra cartella.");

namespace {
FileDialogs::Responder& current()
{
    static FileDialogs::Responder r;
    return r;
}

QString run(QWidget* parent, FileDialogRequest request)
{
    if (current())
        return current()(request);
    failIfUnscripted("file dialog", request.title);

    QFileDialog dialog(parent, request.title, request.directory, toQtFilter(request.filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (request.kind == FileDialogRequest::Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // A checked name gets the overwrite question from the seam, after the check.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite || bool(request.refuse));
        if (!request.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(request.defaultSuffix);
        if (!request.proposedName.isEmpty())
            dialog.selectFile(request.proposedName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

QString toQtFilter(const QString& classicFilter)
{
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const qsizetype paren = description.lastIndexOf(QLatin1Char('('));
        if (paren > 0)
            description = description.left(paren).trimmed();
        QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& m : masks)
            m = m.trimmed();
        out << QStringLiteral("%1 (%2)").arg(description, masks.join(QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(";;"));
}

QString FileDialogs::open(QWidget* parent, const FileDialogRequest& request)
{
    FileDialogRequest r = request;
    r.kind = FileDialogRequest::Kind::Open;
    return run(parent, r);
}

QString FileDialogs::save(QWidget* parent, const FileDialogRequest& request)
{
    FileDialogRequest r = request;
    r.kind = FileDialogRequest::Kind::Save;
    if (!r.refuse)
        return run(parent, r);
    // The name is checked before anything is asked about it; a refused name, or
    // a file the user chose not to replace, opens the dialog again where it was,
    // as the dialog itself does when its own question is answered No.
    for (;;) {
        const QString path = run(parent, r);
        if (path.isEmpty())
            return {};
        const QString refusal = r.refuse(path);
        if (!refusal.isEmpty())
            Messages::error(parent, refusal);
        else if (!r.confirmOverwrite || !QFileInfo::exists(path)
                 || Messages::confirm(parent, replaceQuestion.arg(QFileInfo(path).fileName()), Answer::No))
            return path;
        r.directory = QFileInfo(path).absolutePath();
        r.proposedName = QFileInfo(path).fileName();
    }
}

void FileDialogs::setResponder(Responder r) { current() = std::move(r); }
FileDialogs::Responder FileDialogs::responder() { return current(); }

std::function<QString(const QString& path)> refuseCatalogueFiles()
{
    return [](const QString& path) {
        return storage::isCatalogueFile(storage::programFolder(), path)
                   ? FileDialogs::catalogueFileRefused.arg(QDir::toNativeSeparators(path))
                   : QString();
    };
}

} // namespace ui
