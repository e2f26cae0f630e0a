#pragma once
// The one entry point for file-open and file-save dialogs.
#include <QString>
#include <functional>

class QWidget;

namespace ui {

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    // Pairs in the classic form "Description (*.a; *.b)|*.a;*.b|Other (*.c)|*.c".
    QString filter;
    QString proposedName; // save: name proposed in the box
    QString defaultSuffix; // save: added when the user types a name without one
    bool confirmOverwrite = true;
    QString directory;
    // save: a check of the chosen name before anything else is asked. A text
    // refuses the name: it is shown as an error and the dialog opens again on
    // the same folder and name, for another choice or Cancel; an empty text
    // accepts it. With a check, the overwrite question comes after it, asked
    // through Messages, so that no question is put about a name that is refused.
    std::function<QString(const QString& path)> refuse;
};

class FileDialogs {
public:
    // The chosen path, or an empty text when the user cancelled.
    using Responder = std::function<QString(const FileDialogRequest&)>;

    static QString open(QWidget* parent, const FileDialogRequest& request);
    static QString save(QWidget* parent, const FileDialogRequest& request);

    static void setResponder(Responder responder);
    static Responder responder();

    // The seam's own texts, quoted once.
    static const QString replaceQuestion; // %1: the file's name
    static const QString catalogueFileRefused; // %1: the path chosen
};

// A check for FileDialogRequest::refuse that refuses the catalogue's own files
// (storage/OwnFiles.h) in the program folder.
std::function<QString(const QString& path)> refuseCatalogueFiles();

// "A (*.x; *.y)|*.x;*.y|B (*.z)|*.z" -> "A (*.x *.y);;B (*.z)"
QString toQtFilter(const QString& classicFilter);

} // namespace ui
