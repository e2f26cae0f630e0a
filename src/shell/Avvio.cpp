/*
 * Builds the start window and routes its clicks. The constructor places pictures, buttons and
 * frames at fixed design coordinates on one panel, connects the clickable ones to their handlers
 * and hands the finished panel over at the end. setTiles() stores a window source for each of the
 * four tiles, and handOverTo() shows the next window and hides this one. Info and credits run as
 * modal dialogs, backup and restore call the shell functions, and the end of the program is only
 * asked for, through endRequested().
 */
#include "shell/Avvio.h"

#include "BuildConfig.h"
#include "shell/CopiaSicurezza.h"
#include "shell/Info.h"
#include "shell/Password.h"
#include "shell/Splash.h"
#include "ui/Guida.h"
#include "ui/Look.h"
#include "ui/OpenURL.h"
#include "ui/PictureButton.h"
#include "ui/StatusLine.h"
#include "ui/TextSettings.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QUrl>

namespace {
// The coordinates in the constructor belong to this 1000 x 712 space, which goes to
// setDesignPanel() with the panel; changing it means moving the items too.
constexpr QSize designSize(1000, 712);

// The web strip: its artwork, with the maker's credit line and web address,
// which are build settings, written over it.
class SiteStrip : public ui::Picture {
public:
    explicit SiteStrip(QWidget* parent) : ui::Picture(QStringLiteral(":/shell/sito.svg"), parent) {}

protected:
    // The base class draws the artwork first because the text has to lie over it.
    void paintEvent(QPaintEvent* event) override
    {
        ui::Picture::paintEvent(event);
        const QString credit = QString::fromUtf8(buildconfig::makerCredit);
        const QString site = QString::fromUtf8(buildconfig::makerSite);
        // host() is empty when the address has no scheme, because QUrl then reads it as a path. In
        // that case the address is appended as written; otherwise the host alone is appended, and
        // only if the credit lacks it.
        const QString host = QUrl(site).host();
        QString line = credit;
        // The credit line often names the site already.
        if (!host.isEmpty() && !credit.contains(host, Qt::CaseInsensitive))
            line += QStringLiteral("  \u2022  ") + host;
        else if (host.isEmpty())
            line += QStringLiteral("  \u2022  ") + site;

        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("Verdana"));
        font.setPixelSize(14);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(ui::look::colour(ui::look::navyInk));
        // Keeps the text off the left end by the strip's height plus 4 and off the right end by
        // 12. At 540 x 38 the line is centred in the 486 pixels that start at x = 42.
        painter.drawText(rect().adjusted(height() + 4, 0, -12, 0), Qt::AlignVCenter | Qt::AlignHCenter, line);
    }
};

// The parent owns the button, so callers keep the pointer only to connect it or add hints. Later
// siblings lie above earlier ones, so the order of these calls is also the stacking order.
ui::PictureButton* pictureButton(QWidget* parent, const char* name, const QString& artwork, const QRect& geometry)
{
    auto* button = new ui::PictureButton(artwork, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}

// Counterpart for artwork that takes no click here; the parent keeps it alive, so callers can drop
// the result.
ui::Picture* picture(QWidget* parent, const char* name, const QString& artwork, const QRect& geometry)
{
    auto* p = new ui::Picture(artwork, parent);
    p->setObjectName(QLatin1String(name));
    p->setGeometry(geometry);
    return p;
}
} // namespace

TfrmAvvio::TfrmAvvio(QWidget* parent) : ui::Form(parent)
{
    setUpWorkingWindow(QStringLiteral("TfrmAvvio"), QStringLiteral(" Lumivo"), ui::look::colour(ui::look::hubTop));
    FormCreate();

    // Has no parent yet; setDesignPanel() receives it once it is filled.
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("panAvvio"));
    // The selector names this one frame. A bare QFrame rule would cascade to the children, labels
    // included, because QLabel derives from QFrame.
    panel->setStyleSheet(
        QStringLiteral("QFrame#panAvvio { background: white; border: 1px solid #9DBFD9; border-radius: 16px; }"));

    auto* imgInfo = pictureButton(panel, "imgInfo", QStringLiteral(":/shell/info.svg"), QRect(22, 22, 44, 44));
    auto* imgGuida = pictureButton(panel, "imgGuida", QStringLiteral(":/shell/guida.svg"), QRect(934, 22, 44, 44));
    imgInfo->setToolTip(QStringLiteral("Informazioni su Lumivo"));
    imgGuida->setToolTip(QStringLiteral("Guida all'utilizzo del software"));

    picture(panel, "icoIcona", QStringLiteral(":/shell/clapperboard.svg"), QRect(300, 16, 96, 80));
    picture(panel, "icoTitolo", QStringLiteral(":/shell/title.svg"), QRect(408, 16, 300, 80));
    picture(panel, "icoSottotitolo", QStringLiteral(":/shell/subtitle.svg"), QRect(80, 102, 840, 44));

    // The four tiles on their gradient panel, each on its own white square.
    picture(panel, "shpApp", QStringLiteral(":/shell/tiles_panel.svg"), QRect(260, 156, 480, 456));
    // Names, artwork and handlers are parallel arrays: index i is the same tile in all three, in
    // the order of the setTiles() parameters. Each row names the tile, its bar and its square.
    static const char* const names[4][3] = {{"imgApp01", "btnApp01", "shpApp01"},
                                            {"imgApp02", "btnApp02", "shpApp02"},
                                            {"imgApp03", "btnApp03", "shpApp03"},
                                            {"imgApp04", "btnApp04", "shpApp04"}};
    static const char* const art[4] = {"attori", "registi", "nuova", "apri"};
    void (TfrmAvvio::*const handlers[4])() = {&TfrmAvvio::imgApp01Click, &TfrmAvvio::imgApp02Click,
                                              &TfrmAvvio::imgApp03Click, &TfrmAvvio::imgApp04Click};
    for (int i = 0; i < 4; ++i) {
        // Two columns and two rows, 16 pixels inside the tiles panel. For i = 3 this gives (508,
        // 392); the 216 x 204 square then ends at (724, 596), again 16 short of the panel's end at
        // (740, 612). The steps of 232 and 220 leave gaps of 16.
        const QPoint at(260 + 16 + (i % 2) * 232, 156 + 16 + (i / 2) * 220);
        // Made before the tile and bar so that it lies beneath them. They are children of the
        // panel, not of the square, so its QFrame style does not reach them.
        auto* square = new QFrame(panel);
        square->setObjectName(QLatin1String(names[i][2]));
        square->setGeometry(QRect(at, QSize(216, 204)));
        square->setStyleSheet(
            QStringLiteral("QFrame { background: white; border: 1px solid #C9DCEC; border-radius: 10px; }"));
        // The tile ends 144 below the top of the square and the bar runs from 150 to 194, inside
        // the height of 204.
        auto* tile = pictureButton(panel, names[i][0], QStringLiteral(":/shell/tile_%1.svg").arg(QLatin1String(art[i])),
                                   QRect(at + QPoint(12, 12), QSize(192, 132)));
        auto* bar = pictureButton(panel, names[i][1], QStringLiteral(":/shell/bar_%1.svg").arg(QLatin1String(art[i])),
                                  QRect(at + QPoint(12, 150), QSize(192, 44)));
        // Tile and bar share one handler, so the pair acts as a single button.
        connect(tile, &QAbstractButton::clicked, this, handlers[i]);
        connect(bar, &QAbstractButton::clicked, this, handlers[i]);
    }

    auto* imgCrediti =
        pictureButton(panel, "imgCrediti", QStringLiteral(":/shell/crediti.svg"), QRect(22, 616, 44, 44));
    imgCrediti->setToolTip(QStringLiteral("Riconoscimenti"));
    auto* icoSito = new SiteStrip(panel);
    icoSito->setObjectName(QStringLiteral("icoSito"));
    icoSito->setGeometry(QRect(230, 622, 540, 38));
    icoSito->setCursor(Qt::PointingHandCursor);
    // Shows the same address that icoSitoClick() opens, even when the strip itself shows just the
    // host.
    icoSito->setToolTip(QString::fromUtf8(buildconfig::makerSite));
    auto* imgEsci = pictureButton(panel, "imgEsci", QStringLiteral(":/shell/esci.svg"), QRect(934, 616, 44, 44));
    imgEsci->setToolTip(QStringLiteral("Esci dal programma"));

    // The catalogue's two commands, one each side of the tiles, each on its own
    // white square like the tiles.
    struct CatalogueCommand {
        // In order: tile, bar, square, help button. The square stands third but is built first, to
        // lie underneath.
        const char* names[4];
        const char* art;
        // Left edge of a square 180 wide. With 40 and 780 the squares span 40 to 220 and 780 to
        // 960, each 40 pixels from the panel's edge and 40 from the tiles panel.
        int x;
        void (TfrmAvvio::*handler)();
        const char* hint;
    };
    static const CatalogueCommand commands[2] = {
        {{"imgCopia", "btnCopia", "shpCopia", "imgGuidaCopia"},
         "copia",
         40,
         &TfrmAvvio::imgCopiaClick,
         "Salva in un unico file .zip una copia di sicurezza di tutto il catalogo"},
        {{"imgRipristina", "btnRipristina", "shpRipristina", "imgGuidaRipristina"},
         "ripristina",
         780,
         &TfrmAvvio::imgRipristinaClick,
         "Sostituisce il catalogo con quello di una copia di sicurezza"},
    };
    // Made ahead of the loop below, which registers its hints with the status line built on this
    // label.
    auto* panInfo = new QLabel(panel);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setGeometry(QRect(20, 672, 960, 28));
    panInfo->setAlignment(Qt::AlignCenter);
    panInfo->setStyleSheet(QStringLiteral("QLabel { color: #0B2E59; background: #EAF2F9; border: 1px solid #C9DCEC;"
                                          " border-radius: 6px; font: 12px 'Verdana'; }"));
    auto* statusLine = new ui::StatusLine(panInfo);
    statusLine->addBackground(panel);
    for (const CatalogueCommand& c : commands) {
        const QPoint at(c.x, 290);
        auto* square = new QFrame(panel);
        square->setObjectName(QLatin1String(c.names[2]));
        square->setGeometry(QRect(at, QSize(180, 176)));
        square->setStyleSheet(
            QStringLiteral("QFrame { background: white; border: 1px solid #C9DCEC; border-radius: 10px; }"));
        auto* tile = pictureButton(panel, c.names[0], QStringLiteral(":/shell/tile_%1.svg").arg(QLatin1String(c.art)),
                                   QRect(at + QPoint(10, 10), QSize(160, 106)));
        auto* bar = pictureButton(panel, c.names[1], QStringLiteral(":/shell/bar_%1.svg").arg(QLatin1String(c.art)),
                                  QRect(at + QPoint(10, 122), QSize(160, 44)));
        connect(tile, &QAbstractButton::clicked, this, c.handler);
        connect(bar, &QAbstractButton::clicked, this, c.handler);
        statusLine->addHint(tile, QString::fromUtf8(c.hint));
        statusLine->addHint(bar, QString::fromUtf8(c.hint));
        // Straddles the top edge of the square, from 14 above it to 16 below, and so overlaps the
        // tile by 6 pixels. It has to be made after the tile to lie above it and take the clicks
        // there.
        auto* help = pictureButton(panel, c.names[3], QStringLiteral(":/shell/guida.svg"),
                                   QRect(at + QPoint(148, -14), QSize(30, 30)));
        help->setToolTip(QStringLiteral("Guida: copia di sicurezza e ripristino"));
        statusLine->addHint(help, QStringLiteral("Come funzionano la copia di sicurezza e il ripristino del catalogo"));
        // Both help buttons open the same topic, so the handler is not part of the table.
        connect(help, &QAbstractButton::clicked, this, &TfrmAvvio::imgGuidaCopiaClick);
    }

    connect(imgInfo, &QAbstractButton::clicked, this, &TfrmAvvio::imgInfoClick);
    connect(imgGuida, &QAbstractButton::clicked, this, &TfrmAvvio::imgGuidaClick);
    connect(imgCrediti, &QAbstractButton::clicked, this, &TfrmAvvio::imgCreditiClick);
    connect(icoSito, &ui::Picture::clicked, this, &TfrmAvvio::icoSitoClick);
    connect(imgEsci, &QAbstractButton::clicked, this, &TfrmAvvio::imgEsciClick);

    setDesignPanel(panel, designSize);
}

void TfrmAvvio::FormCreate() { ui::applyTextSettings(); }

// Wraps existing windows as sources without owning them. QPointer turns null when its window is
// deleted, so the source then yields null, which handOverTo() ignores, and not a dangling pointer.
void TfrmAvvio::setTiles(QWidget* anagrafica, QWidget* registi, QWidget* creaDVD, QWidget* apriDVD)
{
    QWidget* const windows[4] = {anagrafica, registi, creaDVD, apriDVD};
    for (int i = 0; i < 4; ++i)
        tiles_[i] = [w = QPointer<QWidget>(windows[i])]() -> QWidget* { return w; };
}

// Takes callables, so a window can be created as late as the moment its source is called. Like the
// other overload, it replaces all four sources.
void TfrmAvvio::setTiles(Source anagrafica, Source registi, Source creaDVD, Source apriDVD)
{
    tiles_[0] = std::move(anagrafica);
    tiles_[1] = std::move(registi);
    tiles_[2] = std::move(creaDVD);
    tiles_[3] = std::move(apriDVD);
}

// With a null target this window stays on screen. Otherwise the target is shown before this one
// hides, so the user is not left without a window in between.
void TfrmAvvio::handOverTo(QWidget* target)
{
    if (!target)
        return;
    ui::showWindow(target);
    hide();
}

// The dialog lives on the stack: it is destroyed when this handler returns, and its parent has
// nothing left to delete.
void TfrmAvvio::imgInfoClick()
{
    TfrmInfo info(this);
    info.runModal();
}

// The splash window doubles as the credits dialog when run modally.
void TfrmAvvio::imgCreditiClick()
{
    TfrmSplash splash(this);
    splash.runModal();
}

void TfrmAvvio::imgGuidaClick() { ui::showHelp(this, ui::HelpTopic::Overview); }

void TfrmAvvio::icoSitoClick() { TMisc::Open(QString::fromUtf8(buildconfig::makerSite)); }

// Closes nothing itself; whoever receives the signal decides how the program ends.
void TfrmAvvio::imgEsciClick() { emit endRequested(); }

// Closing the window asks for the same end as the Esci button.
void TfrmAvvio::FormClose() { emit endRequested(); }

void TfrmAvvio::imgCopiaClick() { shell::copiaDiSicurezza(this); }

void TfrmAvvio::imgGuidaCopiaClick() { ui::showHelp(this, ui::HelpTopic::Backup); }

// The outcome decides where the user goes: after a replaced catalogue on to the access window, on
// Stop to the end of the program, and on Kept nowhere. The switch has no default, so a compiler
// can warn when an outcome is added and not handled.
void TfrmAvvio::imgRipristinaClick()
{
    switch (shell::ripristinaCopia(this)) {
    case shell::RestoreOutcome::Replaced:
        handOverTo(access_);
        break;
    case shell::RestoreOutcome::Stop:
        emit endRequested();
        break;
    case shell::RestoreOutcome::Kept:
        break;
    }
}
