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
    // save: added when the user types a name without one. Where the filter
    // offers types of their own extension, the extension of the type chosen
    // takes its place: "elenco" with "CSV (*.csv)" chosen becomes "elenco.csv".
    QString defaultSuffix;
    int selectedFilter = 0; // the pair of the filter shown first, counted from 0
    bool confirmOverwrite = true;
    QString directory;
    // save: a check of the chosen name before anything else is asked. A text
    // refuses the name: it is shown as an error and the dialog opens again on
    // the same folder and name, for another choice or Cancel; an empty text
    // accepts it. With a check, the overwrite question comes after it, asked
    // through Messages, so that no question is put about a name that is refused.
    std::function<QString(const QString& path)> refuse;
};

// What the user chose in a file dialog.
struct FileDialogChoice {
    // A path alone is the dialog's answer as it stands, as a responder that
    // knows nothing of types gives it.
    FileDialogChoice(const QString& chosenPath = {}, int chosenFilter = -1) : path(chosenPath), filter(chosenFilter) {}
    QString path; // empty when the user cancelled
    int filter = -1; // the pair of the request's filter chosen, counted from 0; -1 when not told
};

class FileDialogs {
public:
    // A responder that tells the filter chosen answers a save with the name as
    // the user typed it: the seam then gives a name without an extension the
    // extension of that type, as the real dialog does.
    using Responder = std::function<FileDialogChoice(const FileDialogRequest&)>;

    // The chosen path, or an empty text when the user cancelled.
    static QString open(QWidget* parent, const FileDialogRequest& request);
    static QString save(QWidget* parent, const FileDialogRequest& request);
    // A save that also tells which type the user chose in the dialog. The path
    // is the final one, with its extension: the check and the overwrite
    // question were about it.
    static FileDialogChoice saveChoice(QWidget* parent, const FileDialogRequest& request);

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

// The extension a name without one gets when pair `filter` of the request's
// filter is chosen: that pair's first mask "*.ext" when it has one, else the
// request's defaultSuffix; none when the request has no defaultSuffix.
QString suffixFor(const FileDialogRequest& request, int filter);

} // namespace ui
