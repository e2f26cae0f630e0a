/*
 * Prints or previews one card as a single page. showCardSheet runs a small modal window that asks
 * for confirmation, and its action button has cardSheetJob turn the layout, the card's values and
 * the photo into a print job, which ui::Printing then runs. cardSheetJob needs no window and can
 * be used alone; it returns nullopt instead of an incomplete sheet. The same window serves for
 * printing and preview, with the CardSheetWindow passed in deciding the texts and the mode.
 */
#include "output/CardSheet.h"

#include "output/core/PagePainter.h"
#include "ui/DialogForm.h"
#include "ui/Messages.h"
#include "ui/PictureButton.h"
#include "ui/PictureFrame.h"

#include <QFrame>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>

namespace output {
namespace {

// The picture printed when the editor's photo cannot be taken: a plain grey card.
QImage placeholderPhoto()
{
    // Drawn in code, with no image file to load, so a fallback is always at hand: a framed card
    // with a circle above a rounded block.
    QImage image(300, 400, QImage::Format_RGB32);
    image.fill(QColor(0xE6, 0xE9, 0xEE));
    QPainter p(&image);
    p.setPen(QPen(QColor(0x9A, 0xA4, 0xB2), 6));
    // The pen is 6 wide and centred on its path, so the frame is drawn about 3 pixels inside the
    // edge to keep its full thickness.
    p.drawRect(image.rect().adjusted(3, 3, -4, -4));
    p.setBrush(QColor(0xC5, 0xCC, 0xD6));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(100, 90, 100, 100));
    p.drawRoundedRect(QRect(60, 210, 180, 120), 40, 40);
    return image;
}

class TfrmCardSheet : public ui::DialogForm {
public:
    TfrmCardSheet(QWidget* owner, const CardSheetWindow& window, const storage::Record& card, const QImage& photo,
                  const QString& headingText)
        : ui::DialogForm(owner), window_(window), card_(card), editorPhoto_(photo), headingText_(headingText)
    {
        setUpDialog(window.formName, window.caption, QSize(460, 250));
        setGradient(QColor(0xFF, 0xFF, 0xFF), QColor(0xDC, 0xE6, 0xF5));

        auto* imgLogo01 = new ui::Picture(QStringLiteral(":/output/scheda_stampa.svg"), this);
        imgLogo01->setObjectName(QStringLiteral("imgLogo01"));
        imgLogo01->setGeometry(20, 20, 72, 90);

        auto* imgSezione04 = new QLabel(window.preview ? QStringLiteral("Anteprima di stampa della scheda")
                                                       : QStringLiteral("Stampa della scheda"),
                                        this);
        imgSezione04->setObjectName(QStringLiteral("imgSezione04"));
        imgSezione04->setGeometry(110, 18, 330, 26);
        imgSezione04->setStyleSheet(QStringLiteral("color: white; background-color: #4169E1; font: bold 11pt 'Verdana';"
                                                   "padding-left: 8px;"));

        addInstruction(QStringLiteral("icoInf01"), 56,
                       QStringLiteral("La scheda viene riprodotta così come appare a video, comprese le modifiche "
                                      "non ancora salvate."));
        addInstruction(QStringLiteral("icoInf02"), 110,
                       window.preview ? QStringLiteral("Premere \"Mostra anteprima\" per vedere la pagina, "
                                                       "\"Annulla\" per tornare alla scheda.")
                                      : QStringLiteral("Premere \"Stampa\" per scegliere la stampante e stampare "
                                                       "la pagina, \"Annulla\" per tornare alla scheda."));

        auto* shpSepara = new QFrame(this);
        shpSepara->setObjectName(QStringLiteral("shpSepara"));
        shpSepara->setGeometry(20, 182, 420, 3);
        shpSepara->setStyleSheet(QStringLiteral("background-color: #4169E1;"));

        btnAnnulla_ = new QPushButton(QStringLiteral("Annulla"), this);
        btnAnnulla_->setObjectName(QStringLiteral("btnAnnulla"));
        btnAnnulla_->setGeometry(200, 200, 110, 32);
        btnStampa_ = new QPushButton(window.actionText, this);
        btnStampa_->setObjectName(QStringLiteral("btnStampa"));
        btnStampa_->setGeometry(320, 200, 120, 32);
        btnStampa_->setDefault(true);
        for (QPushButton* b : {btnAnnulla_, btnStampa_})
            b->setCursor(Qt::PointingHandCursor);
        connect(btnAnnulla_, &QPushButton::clicked, this, [this] { reject(); });
        connect(btnStampa_, &QPushButton::clicked, this, [this] { btnStampaClick(); });

        // Two hidden frames hold images, not visible content: imgLogo_ the one that will be
        // printed, imgTemp_ the placeholder it falls back on.
        imgLogo_ = new ui::PictureFrame(this);
        imgLogo_->setObjectName(QStringLiteral("imgLogo"));
        imgLogo_->hide();
        imgTemp_ = new ui::PictureFrame(this);
        imgTemp_->setObjectName(QStringLiteral("imgTemp"));
        imgTemp_->setImage(placeholderPhoto());
        imgTemp_->hide();
    }

protected:
    // Has to run before btnStampaClick, which prints whatever imgLogo_ holds by then.
    void FormShow() override
    {
        // Subtracts the window's own centre from the owner's on screen. For a window of 460 by 250
        // that is (229, 124), so an owner centred at (800, 500) puts the corner at (571, 376).
        if (QWidget* owner = parentWidget()) // centred on the editor that opened it
            move(owner->mapToGlobal(owner->rect().center()) - rect().center());
        imgLogo_->setImage(editorPhoto_.isNull() ? imgTemp_->image() : editorPhoto_);
    }

private:
    void addInstruction(const QString& icon, int top, const QString& text)
    {
        auto* ico = new ui::Picture(QStringLiteral(":/output/info.svg"), this);
        ico->setObjectName(icon);
        ico->setGeometry(110, top + 2, 20, 20);
        auto* label = new QLabel(text, this);
        // Drops the "ico" prefix so that icon and text share a suffix: "icoInf01" gives
        // "lblInf01". Names passed in need a prefix of three letters.
        label->setObjectName(QStringLiteral("lbl") + icon.mid(3));
        label->setWordWrap(true);
        label->setGeometry(138, top, 302, 48);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    // Builds and runs the job, then closes the window whatever the outcome, so another attempt
    // starts again from the editor.
    void btnStampaClick()
    {
        // The sheet is prepared first: one that cannot be is told before any
        // preview or print dialog opens. A cancelled print dialog is no
        // failure: it only closes the window.
        const std::optional<ui::PrintJob> job = cardSheetJob(window_, card_, imgLogo_->image(), headingText_);
        // A sheet that could not be prepared counts as Failed, so it takes the same path as a
        // failed print.
        const ui::PrintResult result = job ? ui::Printing::run(this, *job) : ui::PrintResult::Failed;
        if (result == ui::PrintResult::Failed)
            ui::Messages::warning(this, cardSheetFailure);
        // Unavailable also rejects, but without the warning above, which is kept for Failed. Any
        // other result accepts.
        if (result == ui::PrintResult::Failed || result == ui::PrintResult::Unavailable) {
            reject();
            return;
        }
        accept();
    }

    // Kept by reference, unlike the card, photo and heading copied below, so the caller's
    // CardSheetWindow must outlive this window.
    const CardSheetWindow& window_;
    const storage::Record card_;
    const QImage editorPhoto_;
    const QString headingText_;
    QPushButton* btnAnnulla_ = nullptr;
    QPushButton* btnStampa_ = nullptr;
    ui::PictureFrame* imgLogo_ = nullptr;
    ui::PictureFrame* imgTemp_ = nullptr;
};

} // namespace

// Returns nullopt when the window has no layout or the layout asks for a field the card lacks. The
// job is only described here; drawing happens when its draw function is called.
std::optional<ui::PrintJob> cardSheetJob(const CardSheetWindow& window, const storage::Record& card,
                                         const QImage& photo, const QString& headingText)
{
    const CardSheetLayout* layout = window.layout;
    if (!layout)
        return std::nullopt;
    // A layout that names a source the card does not have is a failure of
    // the whole sheet, never a silently empty box.
    bool missing = false;
    // "lblNome" is answered from the heading text, since it is not looked up in the card. The
    // missing flag is sticky: once a source isn't found, later ones that are found do not clear
    // it.
    const auto valueOf = [&](const QString& source) -> QString {
        if (source == QLatin1String("lblNome"))
            return headingText;
        const int index = card.layout().indexOf(source);
        missing = missing || index < 0;
        return index >= 0 ? card.at(index) : QString();
    };
    // Must come before the test of missing, because building the page is what calls valueOf for
    // the sources.
    const Page page = cardSheetPage(*layout, valueOf, photo);
    if (missing)
        return std::nullopt;

    ui::PrintJob job;
    job.documentName = window.documentName;
    // Portrait on every run, whatever the last job left on the printer.
    job.orientation = QPageLayout::Portrait;
    job.preview = window.preview;
    job.pageCount = 1;
    // Captures the page by value: the job is run after this function has returned, when its locals
    // are gone.
    job.draw = [page](QPagedPaintDevice& device, const QList<int>& chosen) {
        return drawPages(device, pagesNumbered({page}, chosen));
    };
    return job;
}

// The window lives on the stack and runModal returns only once it is closed, so the reference to
// the descriptor stays valid throughout. The outcome is not passed back to the caller.
void showCardSheet(QWidget* owner, const CardSheetWindow& window, const storage::Record& card, const QImage& photo,
                   const QString& headingText)
{
    TfrmCardSheet sheet(owner, window, card, photo, headingText);
    sheet.runModal();
}

} // namespace output
