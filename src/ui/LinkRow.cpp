/*
 * Joins an icon and a link label to the same three slots, so a press or release on either
 * recolours the label and a click on either opens the target.
 */
#include "ui/LinkRow.h"

#include "ui/LinkLabel.h"
#include "ui/OpenURL.h"
#include "ui/PictureButton.h"

namespace ui {

// The target is copied because clicks come later, when the caller's plan may be gone.
LinkRow::LinkRow(QWidget* window, const Plan& plan) : QObject(window), target_(plan.target)
{
    icon_ = new PictureButton(plan.artwork, window);
    icon_->setObjectName(QLatin1String(plan.iconName));
    icon_->setGeometry(plan.iconPlace);

    link_ = new LinkLabel(plan.text, QStringLiteral("Tahoma"), 14, window);
    link_->setObjectName(QStringLiteral("lnkWeb"));
    link_->setGeometry(plan.linkPlace);

    // Qt also emits released when the held pointer slides off the icon, so the label returns to
    // dark blue without a click.
    connect(icon_, &QAbstractButton::pressed, this, &LinkRow::lnkWebMouseDown);
    connect(icon_, &QAbstractButton::released, this, &LinkRow::lnkWebMouseUp);
    connect(icon_, &QAbstractButton::clicked, this, &LinkRow::lnkWebClick);
    connect(link_, &LinkLabel::mouseDown, this, &LinkRow::lnkWebMouseDown);
    connect(link_, &LinkLabel::mouseUp, this, &LinkRow::lnkWebMouseUp);
    connect(link_, &LinkLabel::clicked, this, &LinkRow::lnkWebClick);
}

void LinkRow::lnkWebClick()
{
    // Reset here too, so the label is at rest before Open runs even when the slot is called
    // directly.
    link_->setColour(linkColour);
    TMisc::Open(target_);
}

void LinkRow::lnkWebMouseDown() { link_->setColour(linkPressedColour); }
void LinkRow::lnkWebMouseUp() { link_->setColour(linkColour); }

} // namespace ui
