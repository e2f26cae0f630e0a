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

// "elenco" -> "elenco.csv". A name with a dot in it is left as it is, as the
// dialog leaves it: it has an extension of its own.
QString withSuffix(const QString& path, const QString& suffix)
{
    const QFileInfo info(path);
    if (path.isEmpty() || suffix.isEmpty() || info.fileName().contains(QLatin1Char('.')) || info.isDir())
        return path;
    return path + QLatin1Char('.') + suffix;
}

FileDialogChoice run(QWidget* parent, const FileDialogRequest& request)
{
    const bool saving = request.kind == FileDialogRequest::Kind::Save;
    if (current()) {
        FileDialogChoice choice = current()(request);
        // A script that tells the type chosen answers the name as typed.
        if (saving && choice.filter >= 0)
            choice.path = withSuffix(choice.path, suffixFor(request, choice.filter));
        return choice;
    }
    failIfUnscripted("file dialog", request.title);

    const QString qtFilter = toQtFilter(request.filter);
    const QStringList filters = qtFilter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    QFileDialog dialog(parent, request.title, request.directory, qtFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (request.selectedFilter > 0 && request.selectedFilter < filters.size())
        dialog.selectNameFilter(filters.at(request.selectedFilter));
    if (saving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // A checked name gets the overwrite question from the seam, after the check.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite || bool(request.refuse));
        // The dialog adds the suffix itself, before its own overwrite question:
        // it follows the type the user picks, so that the name returned, and
        // the question, carry the extension of that type.
        dialog.setDefaultSuffix(suffixFor(request, request.selectedFilter));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, &request, &filters](const QString& filter) {
                             dialog.setDefaultSuffix(suffixFor(request, int(filters.indexOf(filter))));
                         });
        if (!request.proposedName.isEmpty())
            dialog.selectFile(request.proposedName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return FileDialogChoice(dialog.selectedFiles().constFirst(), int(filters.indexOf(dialog.selectedNameFilter())));
}
} // namespace

QString toQtFilter(const QString& classicFilter)
{
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    QStringList out;
    // Takes description and mask in pairs; a last part without a partner is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const qsizetype paren = description.lastIndexOf(QLatin1Char('('));
        // Cuts the masks out of the description, since they are added again below: "A (*.x; *.y)"
        // has its bracket at 2 and leaves "A". A description that starts with the bracket is kept
        // whole.
        if (paren > 0)
            description = description.left(paren).trimmed();
        QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& m : masks)
            m = m.trimmed();
        out << QStringLiteral("%1 (%2)").arg(description, masks.join(QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(";;"));
}

QString suffixFor(const FileDialogRequest& request, int filter)
{
    if (request.defaultSuffix.isEmpty())
        return {};
    const QStringList parts = request.filter.split(QLatin1Char('|'));
    if (filter < 0 || 2 * qsizetype(filter) + 1 >= parts.size())
        return request.defaultSuffix;
    const QStringList masks = parts.at(2 * filter + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString first = masks.isEmpty() ? QString() : masks.constFirst().trimmed();
    // "*.csv" names an extension; "*" and "*.*" name none.
    const QString suffix = first.startsWith(QLatin1String("*.")) ? first.mid(2) : QString();
    if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?'))
        || suffix.contains(QLatin1Char('[')))
        return request.defaultSuffix;
    return suffix;
}

QString FileDialogs::open(QWidget* parent, const FileDialogRequest& request)
{
    FileDialogRequest r = request;
    r.kind = FileDialogRequest::Kind::Open;
    return run(parent, r).path;
}

QString FileDialogs::save(QWidget* parent, const FileDialogRequest& request)
{
    return saveChoice(parent, request).path;
}

FileDialogChoice FileDialogs::saveChoice(QWidget* parent, const FileDialogRequest& request)
{
    FileDialogRequest r = request;
    r.kind = FileDialogRequest::Kind::Save;
    if (!r.refuse)
        return run(parent, r);
    // The name is checked before anything is asked about it; a refused name, or
    // a file the user chose not to replace, opens the dialog again where it was,
    // as the dialog itself does when its own question is answered No.
    for (;;) {
        const FileDialogChoice choice = run(parent, r);
        const QString& path = choice.path;
        if (path.isEmpty())
            return {};
        const QString refusal = r.refuse(path);
        if (!refusal.isEmpty())
            Messages::error(parent, refusal);
        else if (!r.confirmOverwrite || !QFileInfo::exists(path)
                 || Messages::confirm(parent, replaceQuestion.arg(QFileInfo(path).fileName()), Answer::No))
            return choice;
        r.directory = QFileInfo(path).absolutePath();
        r.proposedName = QFileInfo(path).fileName();
        if (choice.filter >= 0)
            r.selectedFilter = choice.filter;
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
