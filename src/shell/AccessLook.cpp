/*
 * Gives the access and password-change windows their common look through small functions that
 * create and style one piece each. Positions come from the caller, and the widgets are created as
 * children of the given parent, which then owns them. Object names are set from the caller's text
 * so that the widgets can be found by name.
 */
#include "shell/AccessLook.h"

#include "ui/FieldHighlight.h"
#include "ui/Form.h"
#include "ui/Kit.h"
#include "ui/Look.h"
#include "ui/PictureButton.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace accesslook {

void styleWindow(ui::Form* window, const QString& caption, int width, int height)
{
    window->setWindowTitle(caption);
    // Replaces the whole set of flags: with CustomizeWindowHint the default title-bar buttons go,
    // and just the title is asked for. Qt hides a visible window when its flags change, so this
    // belongs before the window is shown.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setFixedSize(width, height);
    window->setGradient(ui::look::colour(ui::look::steelBlue), Qt::white);
    // Comes after the size is fixed, since centring depends on it.
    ui::centreOnScreen(window);
}

QLabel* caption(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setFont(ui::look::verdana(10, true));
    label->setStyleSheet(ui::look::labelStyle(ui::look::navyInk));
    return label;
}

// Returns the box alone; the frame stays with the parent and can be reached by frameName.
QLineEdit* passwordBox(QWidget* parent, const char* name, const char* frameName, const QRect& geometry)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(frameName));
    // Four pixels wider on each side than the box, so a yellow border shows around it: a box of
    // 200 by 30 gets a frame of 208 by 38.
    frame->setGeometry(geometry.adjusted(-4, -4, 4, 4));
    frame->setStyleSheet(QStringLiteral("background-color: #FFFF00; border-radius: 4px;"));

    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    box->setEchoMode(QLineEdit::Password);
    box->setFont(ui::look::verdana(14, true));
    box->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: #0B2E59; border: 1px solid #1F5C99; "
                                      "border-radius: 3px; padding: 0 6px; }"));
    // Links the box to its own frame, so both must exist by now.
    ui::bindHighlightB(box, frame);
    return box;
}

// The primary flag picks the Main role of the kit's buttons, otherwise Other.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& geometry, bool primary)
{
    QPushButton* b = ui::kit::button(parent, QLatin1String(name), text, geometry,
                                     primary ? ui::kit::ButtonRole::Main : ui::kit::ButtonRole::Other, 10);
    // Clicking leaves the focus in the box being typed in; Tab still reaches the button.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

void logo(QWidget* parent, const QRect& geometry)
{
    auto* picture = new ui::Picture(QStringLiteral(":/shell/logo.svg"), parent);
    picture->setObjectName(QStringLiteral("imgLogo"));
    picture->setGeometry(geometry);
}

} // namespace accesslook
