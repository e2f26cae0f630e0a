// The card editor's window: built once, top to bottom, from the descriptor.
// Frame and status bar, tool bar, photo column, grid of boxes, notes row, the
// hidden controls, then the commands and hints wired to them.
#include "editor/CardEditor.h"

#include "editor/Shape.h"
#include "output/CollectionView.h"
#include "ui/CodePageBox.h"
#include "ui/FieldHighlight.h"
#include "ui/Look.h"
#include "ui/PictureButton.h"
#include "ui/PictureFrame.h"
#include "ui/StatusLine.h"
#include "ui/TextSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace editor {
namespace {

// buildFrame puts this in panInfo_ as the bar's first text, before any hint has been registered.
const QString readyText = QStringLiteral("Pronto per archiviare una nuova scheda...");

// Design geometry, in pixels of panContainer (996 x 692).
constexpr int toolTop = 8, toolHeight = 46, iconSize = 34, pad = 6;
// The sheet lies 6 pixels inside the section on all four sides, and the bar starts 6 pixels below
// it: 62 + 588 = 650, bar at 656. Moving one of these three means moving the others.
constexpr QRect sectionRect(10, 62, 976, 588);
constexpr QRect sheetRect(16, 68, 964, 576);
constexpr QRect infoRect(10, 656, 976, 30);
// Inside the sheet:
constexpr QRect photoBoxRect(10, 10, 327, 429);
// Leaves a 10 pixel margin inside photoBoxRect: 307 + 20 = 327 and 409 + 20 = 429. The placeholder
// is rendered at this size as well.
constexpr QSize photoSize(307, 409);
constexpr QRect photoButtonsRect(10, 447, 327, 46);
// 350 + 604 = 954, the same right edge as notesRect (10 + 944), so the grid and the notes row end
// on one vertical line.
constexpr int gridLeft = 350, gridWidth = 604;
constexpr QRect headingRect(gridLeft, 10, gridWidth, 34);
constexpr QRect separatorRect(gridLeft, 48, gridWidth, 4);
// A row uses 16 + 2 + 28 = 46 of its 51 pixels. Nine rows fit: the ninth starts at 58 + 8 * 51 =
// 466 and ends at 512, above the notes row at 526. A tenth would start at 517 and run into it.
constexpr int rowsTop = 58, rowPitch = 51, captionHeight = 16, boxHeight = 28, boxGap = 8;
constexpr int sideButtonSize = 28, sideButtonGap = 4;
constexpr QRect notesRect(10, 526, 944, 32);
constexpr int notesTitleWidth = 80;

using ui::look::verdana;

// Takes a bare file name with its extension. The artwork paths held by the descriptor are used as
// they stand and must not pass through here.
QString artwork(const QString& name) { return QStringLiteral(":/editor/") + name; }

// The blank picture: the placeholder artwork on white, at the frame's design size.
QImage renderPlaceholder(const QString& path)
{
    // Without artwork the result is a null image, not a white one.
    if (path.isEmpty())
        return {};
    // A new QImage holds undefined pixels, so the white fill has to come before anything is
    // painted; it also shows through wherever the artwork is transparent.
    QImage image(photoSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    ui::drawArtwork(painter, path, QRectF(QPointF(0, 0), QSizeF(photoSize)));
    return image;
}

// An explicit labelControl wins. Otherwise a leading "txt" is replaced, so "txtTitolo" gives
// "lblTitolo"; a name without that prefix is kept whole after "lbl".
QString defaultLabelName(const FieldBox& box)
{
    if (!box.labelControl.isEmpty())
        return box.labelControl;
    QString stem = box.control;
    if (stem.startsWith(QLatin1String("txt")))
        stem = stem.mid(3);
    return QStringLiteral("lbl") + stem;
}

// The maximum length of a box: its field's capacity.
void limitToField(QLineEdit* box, const storage::RecordLayout* layout)
{
    // The object name is the key into the layout, so it must be set before this is called. With no
    // layout, or a name the layout does not know, the box keeps Qt's default limit.
    const int index = layout ? layout->indexOf(box->objectName()) : -1;
    if (index >= 0)
        box->setMaxLength(layout->capacity(index));
}

} // namespace

// The order of the build calls matters. buildFrame creates shpSfondo_ and panInfo_, which later
// steps use as parent or target; the grid and notes row must have filled boxes_ and labels_ before
// buildHiddenControls reads them; commands and hints come last because they look up finished
// controls.
CardEditor::CardEditor(const CardDescriptor& descriptor, QWidget* parent) : ui::Form(parent), descriptor_(descriptor)
{
    // Works on the window's own copy of the descriptor, so the default names never reach the
    // caller's object. It has to run before buildHiddenControls, which makes a label for each
    // name.
    if (descriptor_.hiddenLabels.isEmpty())
        descriptor_.hiddenLabels = attachmentLabelNames();

    setUpWorkingWindow(descriptor_.formName, descriptor_.caption, QColor::fromRgba(ui::look::workingTop));
    ui::applyTextSettings();

    buildFrame();
    buildToolBar();
    buildPhotoColumn();
    buildGrid();
    buildNotesRow();
    buildHiddenControls();
    connectCommands();
    registerStatusLine();
}

// Sibling widgets stack in the order they are created, later ones on top. The container shape
// therefore comes first, then the section, then the sheet that lies on it.
void CardEditor::buildFrame()
{
    panContainer_ = new QWidget(this);
    panContainer_->setObjectName(QStringLiteral("panContainer"));
    setDesignPanel(panContainer_, designSize);

    auto* shpContainer = new Shape(Qt::white, panContainer_);
    shpContainer->setObjectName(QStringLiteral("shpContainer"));
    shpContainer->setGradient(QColor::fromRgba(ui::look::workingTop), Qt::white);
    shpContainer->setStroke(Qt::white, 2);
    shpContainer->setRadius(6);
    shpContainer->setGeometry(0, 0, designSize.width(), designSize.height());

    auto* shpSezione01 = new Shape(QColor::fromRgba(ui::look::sectionFill), panContainer_);
    shpSezione01->setObjectName(QStringLiteral("shpSezione01"));
    shpSezione01->setRadius(4);
    shpSezione01->setGeometry(sectionRect);

    auto* sheet = new Shape(Qt::white, panContainer_);
    sheet->setObjectName(QStringLiteral("shpSfondo"));
    sheet->setGeometry(sheetRect);
    // Kept because the photo column, the grid and the notes row are all children of the sheet:
    // their coordinates count from its corner, not from panContainer_'s.
    shpSfondo_ = sheet;

    auto* shpInfo = new Shape(QColor::fromRgba(ui::look::barBlue), panContainer_);
    shpInfo->setObjectName(QStringLiteral("shpInfo"));
    shpInfo->setRadius(3);
    shpInfo->setGeometry(infoRect);
    panInfo_ = new QLabel(readyText, shpInfo);
    panInfo_->setObjectName(QStringLiteral("panInfo"));
    // Where Tahoma is not installed, the style hint makes Qt choose another sans-serif face.
    QFont tahoma(QStringLiteral("Tahoma"), 12);
    tahoma.setStyleHint(QFont::SansSerif);
    panInfo_->setFont(tahoma);
    panInfo_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The label is a child of the bar, so these are bar coordinates: 10 pixels free at each end,
    // 956 wide.
    panInfo_->setGeometry(10, 0, infoRect.width() - 20, infoRect.height());
}

// Lays the bar out from a table: each group becomes one framed box whose width follows from its
// items. Adding an item widens its box but does not move the next group, whose x is fixed.
// shpNuovo is 6 + 5 * 40 = 206 wide and ends at 216, 10 pixels before shpStampa.
void CardEditor::buildToolBar()
{
    struct Item {
        const char* name;
        // Null makes the item the position label instead of a button. There can be only one such
        // item, since it is stored in lblPosizione_.
        const char* art;
        int width;
    };
    struct Group {
        const char* box;
        QList<Item> items;
        int x; // left edge; negative: right-aligned to the panel
    };
    // The print box comes before the preview box in all three editors.
    const QList<Group> groups = {
        {"shpNuovo",
         {{"cmdNuovo", "nuovo.svg", iconSize},
          {"cmdDuplica", "duplica.svg", iconSize},
          {"cmdSalva", "salva.svg", iconSize},
          {"cmdTrova", "trova.svg", iconSize},
          {"cmdFile", "allega.svg", iconSize}},
         10},
        {"shpStampa", {{"cmdStampa", "stampa.svg", 100}}, 226},
        {"shpAnteprima", {{"cmdAnteprima", "anteprima.svg", 118}}, 348},
        {"shpRecord",
         {{"cmdPrimo", "primo.svg", iconSize},
          {"cmdIndietro", "indietro.svg", iconSize},
          {"lblPosizione", nullptr, 64},
          {"cmdAvanti", "avanti.svg", iconSize},
          {"cmdUltimo", "ultimo.svg", iconSize}},
         488},
        {"shpRiepiloghi", {{"cmdEsporta", "esporta.svg", iconSize}, {"cmdSlideshow", "slideshow.svg", iconSize}}, 746},
        {"shpEsci", {{"cmdGuida", "guida.svg", iconSize}, {"cmdEsci", "esci.svg", iconSize}}, -10},
    };

    for (const Group& group : groups) {
        // One pad before the first item and one after each, so the margins at both ends are equal.
        int width = pad;
        for (const Item& item : group.items)
            width += item.width + pad;
        // A negative x is the distance from the panel's right edge. For shpEsci the width is 6 + 2
        // * 40 = 86, so x = 996 - 10 - 86 = 900.
        const int x = group.x >= 0 ? group.x : designSize.width() + group.x - width;
        auto* box = new Shape(Qt::white, panContainer_);
        box->setObjectName(QLatin1String(group.box));
        box->setRadius(5);
        box->setStroke(QColor::fromRgba(ui::look::toolBoxStroke), 1);
        box->setGeometry(x, toolTop, width, toolHeight);

        int left = pad;
        const int top = (toolHeight - iconSize) / 2;
        for (const Item& item : group.items) {
            const QString name = QLatin1String(item.name);
            if (!item.art) {
                lblPosizione_ = new QLabel(box);
                lblPosizione_->setObjectName(name);
                lblPosizione_->setAlignment(Qt::AlignCenter);
                lblPosizione_->setFont(verdana(12, true));
                lblPosizione_->setStyleSheet(ui::look::labelStyle(ui::look::deepNavy));
                lblPosizione_->setGeometry(left, top, item.width, iconSize);
                labels_.insert(name, lblPosizione_);
            } else {
                auto* b = new ui::PictureButton(artwork(QLatin1String(item.art)), box);
                b->setObjectName(name);
                b->setGeometry(left, top, item.width, iconSize);
                // connectCommands finds the button again under this name; a name changed in one
                // place only leaves the button without its command.
                buttons_.insert(name, b);
            }
            left += item.width + pad;
        }
    }
}

// Both picture frames get the same rectangle; the blank one is hidden after its image is set, so
// only imgFoto_ shows when the window opens. The buttons go on a separate shape below.
void CardEditor::buildPhotoColumn()
{
    auto* shpFoto = new Shape(QColor::fromRgba(ui::look::photoFill), shpSfondo_);
    shpFoto->setObjectName(QStringLiteral("shpFoto"));
    shpFoto->setRadius(4);
    shpFoto->setGeometry(photoBoxRect);

    const QRect frame(QPoint(10, 10), photoSize);
    imgBianco_ = new ui::PictureFrame(shpFoto);
    imgBianco_->setObjectName(QStringLiteral("imgBianco"));
    imgBianco_->setGeometry(frame);
    imgBianco_->setImage(renderPlaceholder(descriptor_.placeholderArtwork));
    imgBianco_->hide();

    imgFoto_ = new ui::PictureFrame(shpFoto);
    imgFoto_->setObjectName(QStringLiteral("imgFoto"));
    imgFoto_->setGeometry(frame);

    auto* bkg = new Shape(QColor::fromRgba(ui::look::photoFill), shpSfondo_);
    bkg->setObjectName(QStringLiteral("bkgPulsantiFoto"));
    bkg->setRadius(4);
    bkg->setGeometry(photoButtonsRect);

    const int top = (photoButtonsRect.height() - iconSize) / 2;
    // Geometry is relative to the button strip. Storing each button in buttons_ is what lets
    // connectCommands reach it later.
    auto add = [&](const char* name, const char* art, QRect geometry) {
        auto* b = new ui::PictureButton(artwork(QLatin1String(art)), bkg);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(geometry);
        buttons_.insert(b->objectName(), b);
    };
    add("btnCaricaFoto", "carica_foto.svg", QRect(pad, top, 150, iconSize));
    // The three icons are placed back from the right margin: 327 - 6 - 34 = 287 for the last, then
    // steps of 42 to the left, giving 245 and 203. The wide button ends at 156, well clear of
    // them.
    const int right = photoButtonsRect.width() - pad - iconSize;
    add("btnSalvaFoto", "salva_foto.svg", QRect(right - 2 * (iconSize + 8), top, iconSize, iconSize));
    add("btnCancFoto", "canc_foto.svg", QRect(right - (iconSize + 8), top, iconSize, iconSize));
    add("btnZoomFoto", "zoom_foto.svg", QRect(right, top, iconSize, iconSize));
}

// Rows come from the descriptor, each laid out in two passes: the first adds up what is fixed, the
// second places captions, boxes and side buttons from left to right. A row without boxes creates
// nothing but still takes up its 51 pixels.
void CardEditor::buildGrid()
{
    // Heading: the collection name on a blue bar, or the archive's header picture.
    auto* lblNome = new QLabel(descriptor_.headingText, shpSfondo_);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    lblNome->setGeometry(headingRect);
    lblNome->setFont(verdana(14, true));
    lblNome->setStyleSheet(QStringLiteral("color: white; background-color: %1; padding-left: 10px;")
                               .arg(ui::look::css(ui::look::barBlue)));
    labels_.insert(lblNome->objectName(), lblNome);
    // With a header picture the text label is only hidden. It stays in labels_, so a lookup of
    // lblNome still succeeds.
    if (!descriptor_.headerArtwork.isEmpty()) {
        lblNome->hide();
        auto* header = new ui::Picture(descriptor_.headerArtwork, shpSfondo_);
        header->setObjectName(QStringLiteral("icoIntestazione"));
        header->setGeometry(headingRect);
    }

    auto* linSepara = new Shape(Qt::white, shpSfondo_);
    linSepara->setObjectName(QStringLiteral("linSepara"));
    linSepara->setGradient(QColor::fromRgba(ui::look::steelBlue), Qt::white, Qt::Horizontal); // along the strip
    linSepara->setGeometry(separatorRect);

    int y = rowsTop;
    for (const FieldRow& row : descriptor_.rows) {
        // Fixed widths first; the boxes without one share the rest.
        int fixed = 0, shared = 0;
        for (const FieldBox& fb : row.boxes) {
            // A side button costs 28 + 4 = 32 pixels beside its box; it is not taken out of the
            // box's own width.
            const int side = fb.sideButton.isEmpty() ? 0 : sideButtonSize + sideButtonGap;
            fixed += side;
            if (fb.width > 0)
                fixed += fb.width;
            else
                ++shared;
        }
        // Gaps lie only between boxes, hence one fewer than the boxes.
        fixed += boxGap * (int(row.boxes.size()) - 1);
        // Take a box of 100 and a shared one with a side button: fixed = 100 + 32 + 8 = 140, so
        // the share is 464 and the button ends exactly at 954. Division drops the remainder,
        // leaving a few pixels free at the right. The floor of 40 wins over fitting, so a crowded
        // row can pass the grid's edge.
        const int share = shared ? qMax(40, (gridWidth - fixed) / shared) : 0;

        int x = gridLeft;
        for (const FieldBox& fb : row.boxes) {
            // The same test as in the first pass: a width of zero or less means the box takes a
            // share.
            const int w = fb.width > 0 ? fb.width : share;

            auto* caption = new QLabel(fb.caption, shpSfondo_);
            caption->setObjectName(defaultLabelName(fb));
            caption->setFont(verdana(9, false));
            caption->setStyleSheet(ui::look::labelStyle(ui::look::gridCaptionInk));
            caption->setGeometry(x, y, w, captionHeight);
            if (!labels_.contains(caption->objectName())) // never shadows lblPosizione or lblNome
                labels_.insert(caption->objectName(), caption);

            auto* box = new QLineEdit(shpSfondo_);
            // Must come before limitToField, which looks the field up by this name.
            box->setObjectName(fb.control);
            box->setFont(verdana(12, true));
            box->setGeometry(x, y + captionHeight + 2, w, boxHeight);
            if (fb.centred)
                box->setAlignment(Qt::AlignCenter);
            limitToField(box, descriptor_.layout());
            boxes_.insert(fb.control, box);
            x += w;

            if (!fb.sideButton.isEmpty()) {
                auto* side = new ui::PictureButton(fb.sideArtwork, shpSfondo_);
                side->setObjectName(fb.sideButton);
                // Level with the box rather than the caption, and as high as the box (28).
                side->setGeometry(x + sideButtonGap, y + captionHeight + 2, sideButtonSize, sideButtonSize);
                buttons_.insert(fb.sideButton, side);
                x += sideButtonGap + sideButtonSize;
            }
            x += boxGap;
        }
        y += rowPitch;
    }
}

// The title picture is fixed; the box and the buttons are optional and get their places from
// placeNotesRow.
void CardEditor::buildNotesRow()
{
    auto* titNote = new ui::Picture(artwork(QStringLiteral("titolo_note.svg")), shpSfondo_);
    titNote->setObjectName(QStringLiteral("titNote"));
    titNote->setGeometry(notesRect.x(), notesRect.y() + (notesRect.height() - boxHeight) / 2, notesTitleWidth,
                         boxHeight);

    // An empty name means no notes box: txtNotes_ is not assigned here and placeNotesRow positions
    // only the buttons.
    if (!descriptor_.notesControl.isEmpty()) {
        txtNotes_ = new QLineEdit(shpSfondo_);
        txtNotes_->setObjectName(descriptor_.notesControl);
        txtNotes_->setFont(verdana(12, true));
        limitToField(txtNotes_, descriptor_.layout());
        boxes_.insert(descriptor_.notesControl, txtNotes_);
    }
    // Added before btnCollezione and therefore to its left. Both calls pass an empty hint because
    // the status line does not exist yet; registerStatusLine supplies the hints.
    if (!descriptor_.notesRowButton.isEmpty())
        addNotesRowButton(descriptor_.notesRowButton, descriptor_.notesRowArtwork, QString());
    if (descriptor_.collectionView) {
        ui::PictureButton* b =
            addNotesRowButton(QStringLiteral("btnCollezione"), QStringLiteral(":/editor/collezione.svg"), QString());
        // Wired here since the button exists only with a collection view; connectCommands does not
        // list it.
        connect(b, &QAbstractButton::clicked, this, &CardEditor::btnCollezioneClick);
    }
    // addNotesRowButton already places the row, but with no button added this is the only call
    // that gives the box its geometry.
    placeNotesRow();
}

// Usable both while the window is being built and afterwards: each call appends at the right end
// and lays the whole row out again, so the notes box shrinks to make room.
ui::PictureButton* CardEditor::addNotesRowButton(const QString& name, const QString& art, const QString& hint)
{
    auto* b = new ui::PictureButton(art, shpSfondo_);
    b->setObjectName(name);
    // Qt does not show a child added to a parent that is already visible, so a late button needs
    // this.
    b->show();
    buttons_.insert(name, b);
    notesRowButtons_.append(b);
    // During the build there is no status line, and a hint passed then would be dropped.
    if (statusLine_ && !hint.isEmpty())
        statusLine_->addHint(b, hint);
    placeNotesRow();
    return b;
}

// Works from right to left so that the last button ends at the grid's edge and the box gets what
// remains. With one button: button at 920, right = 912, box from 98 to 912, so 814 wide. With none
// it is 856 wide.
void CardEditor::placeNotesRow()
{
    // QRect::right() is x + width - 1, here 953; adding one gives the true edge, 954.
    int right = notesRect.right() + 1;
    for (int i = int(notesRowButtons_.size()) - 1; i >= 0; --i) {
        right -= iconSize;
        notesRowButtons_[i]->setGeometry(right, notesRect.y() + (notesRect.height() - iconSize) / 2, iconSize,
                                         iconSize);
        right -= boxGap;
    }
    if (txtNotes_) {
        const int left = notesRect.x() + notesTitleWidth + boxGap;
        txtNotes_->setGeometry(left, notesRect.y() + (notesRect.height() - boxHeight) / 2, right - left, boxHeight);
    }
}

// Runs after the grid so that a name which already has a visible label is not created twice. It
// also fills cycle_ in the descriptor's order, passing over names that have no box.
void CardEditor::buildHiddenControls()
{
    QStringList hidden = {QStringLiteral("lblFile"), QStringLiteral("lblMemory")};
    hidden += descriptor_.hiddenLabels;
    for (const QString& name : hidden) {
        // Also covers a name repeated in the list itself.
        if (labels_.contains(name))
            continue;
        auto* l = new QLabel(panContainer_);
        l->setObjectName(name);
        l->hide();
        labels_.insert(name, l);
    }

    // Takes the focus at the start of a save so the box being edited loses it.
    // A hidden widget cannot hold the focus, so this one stays shown, one pixel
    // wide, underneath the frame shapes where nobody can see or click it. It is
    // given the focus only by the program: Tab never lands on it.
    btnFocus_ = new QPushButton(panContainer_);
    btnFocus_->setObjectName(QStringLiteral("btnFocus"));
    btnFocus_->setGeometry(1, 1, 1, 1);
    btnFocus_->setFocusPolicy(Qt::NoFocus);
    btnFocus_->lower();

    // Every text box: kind A highlight, only what the archive can store, and the Enter cycle.
    for (const QString& name : descriptor_.enterCycle)
        if (QLineEdit* b = boxes_.value(name))
            cycle_.append(b);
    // Includes the notes box, which is in boxes_ too. std::as_const keeps the loop from detaching
    // a shared Qt container.
    for (QLineEdit* b : std::as_const(boxes_)) {
        ui::applyHighlightA(b);
        ui::acceptCodePageOnly(b);
        b->installEventFilter(this);
    }
}

void CardEditor::connectCommands()
{
    // A name without a button is passed over silently, so an editor may lack some of these
    // commands.
    auto on = [this](const char* name, void (CardEditor::*slot)()) {
        if (ui::PictureButton* b = buttons_.value(QLatin1String(name)))
            connect(b, &QAbstractButton::clicked, this, slot);
    };
    on("cmdNuovo", &CardEditor::cmdNuovoClick);
    on("cmdDuplica", &CardEditor::cmdDuplicaClick);
    on("cmdSalva", &CardEditor::cmdSalvaClick);
    on("cmdTrova", &CardEditor::cmdTrovaClick);
    on("cmdFile", &CardEditor::cmdFileClick);
    on("cmdStampa", &CardEditor::cmdStampaClick);
    on("cmdAnteprima", &CardEditor::cmdAnteprimaClick);
    on("cmdPrimo", &CardEditor::cmdPrimoClick);
    on("cmdIndietro", &CardEditor::cmdIndietroClick);
    on("cmdAvanti", &CardEditor::cmdAvantiClick);
    on("cmdUltimo", &CardEditor::cmdUltimoClick);
    on("cmdEsporta", &CardEditor::cmdEsportaClick);
    on("cmdSlideshow", &CardEditor::cmdSlideshowClick);
    on("cmdGuida", &CardEditor::cmdGuidaClick);
    on("cmdEsci", &CardEditor::cmdEsciClick);
    on("btnCaricaFoto", &CardEditor::btnCaricaFotoClick);
    on("btnSalvaFoto", &CardEditor::btnSalvaFotoClick);
    on("btnCancFoto", &CardEditor::btnCancFotoClick);
    on("btnZoomFoto", &CardEditor::btnZoomFotoClick);
    // btnFocus_ is not in buttons_, so the lambda above cannot find it.
    connect(btnFocus_, &QPushButton::clicked, this, &CardEditor::btnFocusClick);
}

// Runs last because hints attach to controls that must already exist. From here on
// addNotesRowButton can register a hint by itself.
void CardEditor::registerStatusLine()
{
    statusLine_ = new ui::StatusLine(panInfo_);
    // A hint whose control is not in this window is ignored.
    for (const CommandHint& h : descriptor_.hints)
        if (QWidget* w = control(h.control))
            statusLine_->addHint(w, h.hint);
    if (descriptor_.collectionView)
        if (ui::PictureButton* b = button(QStringLiteral("btnCollezione")))
            statusLine_->addHint(b, descriptor_.collectionView->buttonHint);

    statusLine_->addBackground(this);
    // These must match the object names given in the build functions; a name that finds nothing is
    // skipped.
    for (const char* name :
         {"panContainer", "shpContainer", "shpNuovo", "shpStampa", "shpAnteprima", "shpRecord", "shpRiepiloghi",
          "shpEsci", "shpSezione01", "shpSfondo", "shpFoto", "imgFoto", "bkgPulsantiFoto"})
        if (QWidget* w = control(QLatin1String(name)))
            statusLine_->addBackground(w);
}
} // namespace editor
