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
};

class FileDialogs {
public:
    // The chosen path, or an empty text when the user cancelled.
    using Responder = std::function<QString(const FileDialogRequest&)>;

    static QString open(QWidget* parent, const FileDialogRequest& request);
    static QString save(QWidget* parent, const FileDialogRequest& request);

    static void setResponder(Responder responder);
    static Responder responder();
};

// "A (*.x; *.y)|*.x;*.y|B (*.z)|*.z" -> "A (*.x *.y);;B (*.z)"
QString toQtFilter(const QString& classicFilter);

} // namespace ui
