/*
 * Builds the parts that give the import windows a common look: gradient, logo, help button,
 * headings, white card, text view and check box. Each function creates its widget as a child of
 * the window passed in, so Qt deletes it with that window. Call setUp first, since the headings
 * take their width from the window at the moment they are made. The text view is made by linesView
 * and filled by showLines, which can be called again to replace its content.
 */
#include "output/ImportLook.h"

#include "ui/DialogForm.h"
#include "ui/Guida.h"
#include "ui/Kit.h"
#include "ui/Look.h"
#include "ui/PictureButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace output::importlook {
namespace {

// The logo spans 20 to 324, which leaves a gap of 16 pixels.
constexpr int textLeft = 340; // the headings start right of the logo
const QString subIndent = QStringLiteral("  ");

} // namespace

ui::PictureButton* setUp(ui::DialogForm& window, const QString& name, const QString& caption, QSize clientSize)
{
    window.setUpDialog(name, caption, clientSize);
    window.setGradient(ui::look::colour(ui::look::exportTop), ui::look::colour(ui::look::exportBottom));

    ui::kit::picture(&window, QStringLiteral("imgLogo"), QStringLiteral(":/shell/logo.svg"), QRect(20, 12, 304, 80));

    auto* help = new ui::PictureButton(QStringLiteral(":/editor/guida.svg"), &window);
    help->setObjectName(QStringLiteral("cmdGuida"));
    help->setText(QStringLiteral("Guida"));
    help->setAccessibleName(help->text());
    help->setToolTip(help->text());
    help->setGeometry(clientSize.width() - 80, 22, 60, 60);
    // The window is the connection's context object, so the lambda that refers to it cannot run
    // after it is destroyed.
    QObject::connect(help, &QAbstractButton::clicked, &window,
                     [&window] { ui::showHelp(&window, ui::HelpTopic::Import); });
    return help;
}

QLabel* heading(QWidget* window, const QString& text)
{
    // The 100 pixels kept free on the right clear the help button: in a window 1100 wide the
    // heading ends at 1000 and the button starts at 1020.
    return ui::kit::label(window, QStringLiteral("lblTitolo"), text,
                          QRect(textLeft, 22, window->width() - textLeft - 100, 30), 15, true, ui::look::navyInk);
}

QLabel* subheading(QWidget* window, const QString& text)
{
    return ui::kit::label(window, QStringLiteral("lblSottotitolo"), text,
                          QRect(textLeft, 54, window->width() - textLeft - 100, 44), 10, false, ui::look::navyInk,
                          true);
}

QWidget* card(QWidget* window, const QRect& geometry)
{
    auto* shape = new QWidget(window);
    // The style sheet selects by this name, so the two must change together. The selector also
    // keeps the border off any child widgets.
    shape->setObjectName(QStringLiteral("shpSfondo"));
    shape->setAttribute(Qt::WA_StyledBackground);
    shape->setStyleSheet(QStringLiteral("#shpSfondo { background: #FFFFFF; border: 1px solid #87A9D6; "
                                        "border-radius: 6px; }"));
    shape->setGeometry(geometry);
    return shape;
}

QTextEdit* linesView(QWidget* window, const QString& name, const QRect& geometry)
{
    auto* view = new QTextEdit(window);
    view->setObjectName(name);
    view->setReadOnly(true);
    view->setAcceptRichText(false);
    view->setFont(ui::look::verdana(11));
    view->setGeometry(geometry);
    view->setStyleSheet(QStringLiteral("QTextEdit { border: none; background: #FFFFFF; color: %1; }")
                            .arg(ui::look::css(ui::look::navyInk)));
    return view;
}

void showLines(QTextEdit* view, const QStringList& lines)
{
    view->clear();
    QTextCursor cursor(view->document());
    bool first = true;
    for (const QString& line : lines) {
        // A fresh format for each line keeps the left margin of an indented line from carrying
        // over to the next.
        QTextBlockFormat format;
        format.setBottomMargin(6);
        // A line that belongs to the one above is set in below it; its own text
        // stays as it is, so what the view holds is what will be printed.
        if (line.startsWith(subIndent))
            format.setLeftMargin(24);
        // A cleared document still has one empty block. The first line uses it, as inserting a
        // block there would leave a blank paragraph on top; three lines give exactly three blocks.
        if (first)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
        cursor.insertText(line);
        first = false;
    }
    // Text inserted through the separate cursor pushes the view's own cursor along, so it is
    // brought back to show the first line.
    view->moveCursor(QTextCursor::Start);
}

QCheckBox* notesCheckBox(QWidget* window, const QString& text, const QRect& geometry)
{
    auto* box = new QCheckBox(text, window);
    box->setObjectName(QStringLiteral("chkNote"));
    box->setFont(ui::look::verdana(10, true));
    QPalette ink = box->palette();
    ink.setColor(QPalette::WindowText, ui::look::colour(ui::look::navyInk));
    box->setPalette(ink);
    box->setGeometry(geometry);
    return box;
}

QString quoted(const QString& text) { return QStringLiteral("«") + text + QStringLiteral("»"); }

} // namespace output::importlook
