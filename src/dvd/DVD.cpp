#include "dvd/DVD.h"

#include "dvd/DvdDescriptor.h"
#include "ui/PictureButton.h"

TfrmDVD::TfrmDVD(QWidget* parent) : editor::CardEditor(dvd::dvdCardDescriptor(), parent)
{
    if (ui::PictureButton* b = button(QStringLiteral("impRegista")))
        connect(b, &QAbstractButton::clicked, this, &TfrmDVD::impRegistaClick);
    if (ui::PictureButton* b = button(QStringLiteral("impAttore")))
        connect(b, &QAbstractButton::clicked, this, &TfrmDVD::impAttoreClick);
}
