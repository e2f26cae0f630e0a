/*
 * Builds the credits window in code, with fixed positions, and makes its web picture and link text
 * act as one control. Both send press, release and click to the same three slots, so either one
 * recolours the text and opens the maker's site. When shown, the window places itself over its
 * opener; the Chiudi button ends it as accepted.
 */
#include "shell/Splash.h"

#include "BuildConfig.h"
#include "ui/LinkLabel.h"
#include "ui/OpenURL.h"
#include "ui/PictureButton.h"

#include <QPushButton>

TfrmSplash::TfrmSplash(QWidget* parent) : ui::DialogForm(parent)
{
    setUpDialog(QStringLiteral("TfrmSplash"),
                QStringLiteral(" Lumivo - ") + QString::fromUtf8(buildconfig::makerCredit), QSize(600, 380));
    setGradient(Qt::white, QColor::fromRgba(0xFFBFD8EF));

    // The form is the parent of each child made here, so Qt deletes them with it and the raw
    // pointers need no clean-up.
    auto* imgLogo = new ui::Picture(QStringLiteral(":/shell/logo.svg"), this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(40, 36, 520, 137);

    auto* icoIcona = new ui::Picture(QStringLiteral(":/shell/subtitle.svg"), this);
    icoIcona->setObjectName(QStringLiteral("icoSottotitolo"));
    icoIcona->setGeometry(30, 190, 540, 29);

    imgWeb = new ui::PictureButton(QStringLiteral(":/help/web.svg"), this);
    imgWeb->setObjectName(QStringLiteral("imgWeb"));
    imgWeb->setGeometry(30, 318, 36, 36);

    lnkWeb = new ui::LinkLabel(QString::fromUtf8(buildconfig::makerSite), QStringLiteral("Tahoma"), 14, this);
    lnkWeb->setObjectName(QStringLiteral("lnkWeb"));
    lnkWeb->setGeometry(74, 320, 360, 32);

    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    btnChiudi->setGeometry(470, 320, 110, 36);
    btnChiudi->setDefault(true);

    // Pressing the picture recolours the link text beside it, not the picture itself.
    connect(imgWeb, &QAbstractButton::pressed, this, &TfrmSplash::lnkWebMouseDown);
    connect(imgWeb, &QAbstractButton::released, this, &TfrmSplash::lnkWebMouseUp);
    connect(imgWeb, &QAbstractButton::clicked, this, &TfrmSplash::lnkWebClick);
    connect(lnkWeb, &ui::LinkLabel::mouseDown, this, &TfrmSplash::lnkWebMouseDown);
    connect(lnkWeb, &ui::LinkLabel::mouseUp, this, &TfrmSplash::lnkWebMouseUp);
    connect(lnkWeb, &ui::LinkLabel::clicked, this, &TfrmSplash::lnkWebClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmSplash::btnChiudiClick);
}

void TfrmSplash::FormShow()
{
    // With no opener, or a hidden one, the position is left as it was.
    if (QWidget* owner = parentWidget(); owner && owner->isVisible()) {
        const QRect area = owner->window()->geometry();
        // For a 600 by 380 form over a 1000 by 700 window at (100, 100), the centre is (599, 449)
        // and the form moves to (299, 259).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TfrmSplash::lnkWebClick()
{
    lnkWeb->setColour(ui::linkColour);
    TMisc::Open(QString::fromUtf8(buildconfig::makerSite));
}

void TfrmSplash::lnkWebMouseDown() { lnkWeb->setColour(ui::linkPressedColour); }
void TfrmSplash::lnkWebMouseUp() { lnkWeb->setColour(ui::linkColour); }
void TfrmSplash::btnChiudiClick() { accept(); }
