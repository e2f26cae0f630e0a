#pragma once
// The look the three import windows share with the export window beside them:
// its gradient, the logo, the help icon that opens the import's topic, the
// headings and a read-only view of paragraphs (the summary, the report).
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QTextEdit;
class QWidget;

namespace ui {
class DialogForm;
class PictureButton;
} // namespace ui

namespace output::importlook {

// Names, captions and sizes the dialog, paints the gradient and lays the logo
// and the help icon "cmdGuida" (returned) in its top band.
ui::PictureButton* setUp(ui::DialogForm& window, const QString& name, const QString& caption, QSize clientSize);
// The window's heading beside the logo, and the line below it.
QLabel* heading(QWidget* window, const QString& text);
QLabel* subheading(QWidget* window, const QString& text);
// The white card that holds the window's content.
QWidget* card(QWidget* window, const QRect& geometry);

// A read-only view of paragraphs: one a line, a line starting with two blanks
// set in below the one above it.
QTextEdit* linesView(QWidget* window, const QString& name, const QRect& geometry);
void showLines(QTextEdit* view, const QStringList& lines);

// The check box chkNote: whether what has no field goes to the notes.
QCheckBox* notesCheckBox(QWidget* window, const QString& text, const QRect& geometry);

// «text»: how the import's texts quote a name.
QString quoted(const QString& text);

} // namespace output::importlook
