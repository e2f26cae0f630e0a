/*
 * Builds a fixed-size about window in its constructor, placing each widget by pixel coordinates,
 * with a mail link and a single button that closes it. Widgets belong to their Qt parents, so
 * nothing is deleted here.
 */
#include "shell/Info.h"

#include "BuildConfig.h"
#include "ui/LinkRow.h"
#include "ui/Look.h"
#include "ui/PictureButton.h"

#include <QLabel>
#include <QPushButton>

TfrmInfo::TfrmInfo(QWidget* parent) : ui::DialogForm(parent)
{
    setUpDialog(QStringLiteral("TfrmInfo"), QStringLiteral(" Informazioni su Lumivo"), QSize(520, 360));
    setGradient(ui::look::colour(ui::look::paleBlue), Qt::white);

    auto* band = new QWidget(this);
    band->setGeometry(0, 0, 520, 92);
    // A child widget paints no background of its own by default: without this the gradient would
    // show through and the white palette would have no effect.
    band->setAutoFillBackground(true);
    QPalette bandPalette = band->palette();
    bandPalette.setColor(QPalette::Window, Qt::white);
    band->setPalette(bandPalette);
    auto* imgLogo = new ui::Picture(QStringLiteral(":/shell/logo.svg"), band);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    // Coordinates are relative to the band, not the window. The logo is centred in it: 89 + 342 +
    // 89 = 520 across and 8 + 76 + 8 = 92 down.
    imgLogo->setGeometry(89, 8, 342, 76);

    auto* imgWarning = new ui::Picture(QStringLiteral(":/shell/info.svg"), this);
    imgWarning->setObjectName(QStringLiteral("imgWarning"));
    imgWarning->setGeometry(28, 116, 56, 56);

    auto* lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setFont(QFont(QStringLiteral("Verdana"), 10));
    lblInfo->setText(QStringLiteral("Software per archiviare attori e registi e catalogare le proprie collezioni "
                                    "di film in schede corredate di foto delle locandine con slide show.\n\n"
                                    "Per informazioni scrivi a:"));
    lblInfo->setGeometry(100, 110, 392, 110);

    // The address shown and the one in the link come from the same build setting, so they cannot
    // differ.
    new ui::LinkRow(this, {.iconName = "imgEmail",
                           .artwork = QStringLiteral(":/help/email.svg"),
                           .iconPlace = QRect(100, 232, 44, 33),
                           .text = QString::fromUtf8(buildconfig::makerEmail),
                           .linkPlace = QRect(154, 232, 340, 32),
                           .target = mailLink()});

    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    // Leaves 20 pixels to the right edge (390 + 110 = 500 of 520) and to the bottom (304 + 36 =
    // 340 of 360).
    btnChiudi->setGeometry(390, 304, 110, 36);
    btnChiudi->setDefault(true);

    connect(btnChiudi, &QPushButton::clicked, this, &TfrmInfo::btnChiudiClick);
}

// Needs no window, being static. The question mark opens the header fields of a mailto link and
// the ampersand separates them, so the subject has to come before the body as written.
QString TfrmInfo::mailLink()
{
    return QStringLiteral("mailto:") + QString::fromUtf8(buildconfig::makerEmail) + QStringLiteral("?subject=")
           + QStringLiteral("Software Lumivo") + QStringLiteral("&body=")
           + QStringLiteral("Salve, desidererei avere le seguenti informazioni sul software in oggetto:");
}

void TfrmInfo::btnChiudiClick() { accept(); }
