/*
 * Marks the focused text box, either through a style sheet on the box itself or by showing and
 * hiding a separate frame widget from an event filter.
 */
#include "ui/FieldHighlight.h"

#include <QEvent>
#include <QLineEdit>

namespace ui {
namespace {
// HexRgb leaves out the alpha byte: 0xFF87CEEB becomes "#87ceeb".
QString colour(QRgb rgb) { return QColor::fromRgba(rgb).name(QColor::HexRgb); }

class FrameOnFocus : public QObject {
public:
    // The box is the parent, so the filter is deleted with it. The frame is not owned and must
    // outlive the box's focus events.
    FrameOnFocus(QLineEdit* box, QWidget* frame) : QObject(box), frame_(frame) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            frame_->setVisible(true);
        else if (event->type() == QEvent::FocusOut)
            frame_->setVisible(false);
        // False lets the box handle the focus event itself as well.
        return false;
    }

private:
    QWidget* frame_;
};
} // namespace

void applyHighlightA(QLineEdit* box)
{
    box->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; border: 1px solid %2; padding: 1px 3px; }"
                                      "QLineEdit:focus { background-color: %3; }")
                           .arg(colour(highlightFill), colour(highlightStroke), colour(highlightFocus)));
}

void applyHighlightAToAll(QWidget* root)
{
    for (QLineEdit* box : root->findChildren<QLineEdit*>())
        applyHighlightA(box);
}

void bindHighlightB(QLineEdit* box, QWidget* frame)
{
    // The filter sees only later changes, so the present focus is applied here.
    frame->setVisible(box->hasFocus());
    box->installEventFilter(new FrameOnFocus(box, frame));
}

} // namespace ui
