#include "shell/AccessLook.h"

#include "ui/FieldHighlight.h"
#include "ui/Form.h"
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
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setFixedSize(width, height);
    window->setGradient(ui::look::colour(ui::look::steelBlue), Qt::white);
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

QLineEdit* passwordBox(QWidget* parent, const char* name, const char* frameName, const QRect& geometry)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(frameName));
    frame->setGeometry(geometry.adjusted(-4, -4, 4, 4));
    frame->setStyleSheet(QStringLiteral("background-color: #FFFF00; border-radius: 4px;"));

    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    box->setEchoMode(QLineEdit::Password);
    box->setFont(ui::look::verdana(14, true));
    box->setStyleSheet(QStringLiteral(
        "QLineEdit { background: white; color: #0B2E59; border: 1px solid #1F5C99; border-radius: 3px; padding: 0 6px; }"));
    ui::bindHighlightB(box, frame);
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& geometry, bool primary)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setCursor(Qt::PointingHandCursor);
    // Clicking leaves the focus in the box being typed in; Tab still reaches the button.
    b->setFocusPolicy(Qt::TabFocus);
    b->setFont(ui::look::verdana(10, true));
    const QString top = primary ? QStringLiteral("#2A6FB0") : QStringLiteral("#FFFFFF");
    const QString bottom = primary ? QStringLiteral("#0B2E59") : QStringLiteral("#DCE8F4");
    const QString ink = primary ? QStringLiteral("white") : QStringLiteral("#0B2E59");
    b->setStyleSheet(QStringLiteral(
        "QPushButton { color: %3; border: 1px solid #0B2E59; border-radius: 5px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }"
        "QPushButton:hover { border: 2px solid #F2B233; }"
        "QPushButton:focus { border: 2px solid #F2B233; }"
        "QPushButton:disabled { color: #8A9BB0; border-color: #9FB3C8;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #E8EEF4, stop:1 #CBD6E2); }")
                         .arg(top, bottom, ink));
    return b;
}

void logo(QWidget* parent, const QRect& geometry)
{
    auto* picture = new ui::Picture(QStringLiteral(":/shell/logo.svg"), parent);
    picture->setObjectName(QStringLiteral("imgLogo"));
    picture->setGeometry(geometry);
}

} // namespace accesslook
