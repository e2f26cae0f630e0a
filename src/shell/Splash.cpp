#include "shell/Splash.h"

#include "BuildConfig.h"
#include "ui/LinkRow.h"
#include "ui/Look.h"
#include "ui/PictureButton.h"

#include <QPushButton>

TfrmSplash::TfrmSplash(QWidget* parent) : ui::DialogForm(parent)
{
    setUpDialog(QStringLiteral("TfrmSplash"),
                QStringLiteral(" Lumivo - ") + QString::fromUtf8(buildconfig::makerCredit), QSize(600, 380));
    setGradient(Qt::white, ui::look::colour(ui::look::paleBlue));

    auto* imgLogo = new ui::Picture(QStringLiteral(":/shell/logo.svg"), this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(40, 36, 520, 137);

    auto* icoIcona = new ui::Picture(QStringLiteral(":/shell/subtitle.svg"), this);
    icoIcona->setObjectName(QStringLiteral("icoSottotitolo"));
    icoIcona->setGeometry(30, 190, 540, 29);

    new ui::LinkRow(this, {.iconName = "imgWeb",
                           .artwork = QStringLiteral(":/help/web.svg"),
                           .iconPlace = QRect(30, 318, 36, 36),
                           .text = QString::fromUtf8(buildconfig::makerSite),
                           .linkPlace = QRect(74, 320, 360, 32),
                           .target = QString::fromUtf8(buildconfig::makerSite)});

    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    btnChiudi->setGeometry(470, 320, 110, 36);
    btnChiudi->setDefault(true);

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

void TfrmSplash::btnChiudiClick() { accept(); }
