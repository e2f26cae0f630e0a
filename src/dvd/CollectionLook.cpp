/*
 * Builds the pieces the collection windows share as child widgets of the panel passed in, so Qt
 * deletes them together with it and the returned pointers carry no ownership. Positions inside the
 * banner and of the help icon are fixed here, while callers choose the rectangle of cards and
 * commands.
 */
#include "dvd/CollectionLook.h"

#include "ui/Look.h"
#include "ui/PictureButton.h"

#include <QFont>
#include <QLabel>

namespace dvd::look {

ui::Picture* makeInstructions(QWidget* panel, const QString& heading, const QStringList& lines)
{
    auto* banner = new ui::Picture(QStringLiteral(":/dvd/coll_istruzioni.svg"), panel);
    banner->setObjectName(QStringLiteral("icoIstruzioni"));
    banner->setGeometry(0, 40, panelWidth, 210);

    auto* title = new QLabel(heading, banner);
    title->setObjectName(QStringLiteral("icoIstruzioniTitolo"));
    title->setFont(ui::look::verdana(20, true));
    title->setStyleSheet(ui::look::labelStyle(0xFFFFFFFF));
    title->setGeometry(40, 22, panelWidth - 80, 40);

    int y = 86;
    // Row tops run 86, 122, 158, so the third line ends at 188 inside the 210-pixel banner; a
    // fourth would end at 224 and be cut off.
    for (int i = 0; i < lines.size(); ++i) {
        auto* line = new QLabel(lines.at(i), banner);
        line->setObjectName(QStringLiteral("icoIstruzioniRiga%1").arg(i + 1));
        line->setFont(ui::look::verdana(11));
        line->setStyleSheet(ui::look::labelStyle(0xFFEAF1FB));
        line->setTextFormat(Qt::PlainText);
        line->setGeometry(40, y, panelWidth - 80, 30);
        y += 36;
    }
    return banner;
}

ui::Picture* makeCard(QWidget* panel, const QString& artwork, const QRect& geometry)
{
    auto* card = new ui::Picture(artwork, panel);
    card->setGeometry(geometry);
    // Puts the card beneath the siblings that already exist, so it cannot cover controls created
    // before it.
    card->lower();
    return card;
}

ui::PictureButton* makeCommand(QWidget* panel, const QString& name, const QString& artwork, const QString& text,
                               const QRect& geometry)
{
    auto* button = new ui::PictureButton(artwork, panel);
    button->setObjectName(name);
    button->setText(text);
    button->setAccessibleName(text);
    button->setGeometry(geometry);
    return button;
}

ui::PictureButton* makeHelpIcon(QWidget* panel)
{
    return makeCommand(panel, QStringLiteral("imgGuida"), QStringLiteral(":/dvd/coll_guida.svg"),
                       QStringLiteral("Guida"), QRect(panelWidth - 48, 0, 44, 44));
}

} // namespace dvd::look
