/*
 * Asks the user for one file path. open() and save() fix the kind of request and pass it to run(),
 * which gives it to an installed responder or else builds a Qt file dialog from it. Cancelling
 * yields an empty string.
 */
#include "ui/FileDialogs.h"

#include "ui/Dialogs.h"

#include <QFileDialog>

namespace ui {
namespace {
FileDialogs::Responder& current()
{
    static FileDialogs::Responder r;
    return r;
}

QString run(QWidget* parent, FileDialogRequest request)
{
    // The responder gets the request untouched, with its filter still in the classic form; only
    // the real dialog needs toQtFilter().
    if (current())
        return current()(request);
    failIfUnscripted("file dialog", request.title);

    QFileDialog dialog(parent, request.title, request.directory, toQtFilter(request.filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (request.kind == FileDialogRequest::Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The option is a negative one, hence the inversion: confirmOverwrite true leaves Qt's
        // overwrite question on.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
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

QString FileDialogs::open(QWidget* parent, const FileDialogRequest& request)
{
    FileDialogRequest r = request;
    r.kind = FileDialogRequest::Kind::Open;
    return run(parent, r);
}

QString FileDialogs::save(QWidget* parent, const FileDialogRequest& request)
{
    // Works on a copy, so the kind set by the caller is overridden without changing the caller's
    // request.
    FileDialogRequest r = request;
    r.kind = FileDialogRequest::Kind::Save;
    return run(parent, r);
}

void FileDialogs::setResponder(Responder r) { current() = std::move(r); }
FileDialogs::Responder FileDialogs::responder() { return current(); }

} // namespace ui
