#include "dvd/DVD.h"

#include "dvd/DvdDescriptor.h"
#include "editor/Trova.h"
#include "people/PersonSearch.h"
#include "storage/Archive.h"
#include "ui/PictureButton.h"

#include <QLabel>

TfrmDVD::TfrmDVD(QWidget* parent) : editor::CardEditor(dvd::dvdCardDescriptor(), parent)
{
    if (ui::PictureButton* b = button(QStringLiteral("impRegista")))
        connect(b, &QAbstractButton::clicked, this, &TfrmDVD::impRegistaClick);
    if (ui::PictureButton* b = button(QStringLiteral("impAttore")))
        connect(b, &QAbstractButton::clicked, this, &TfrmDVD::impAttoreClick);
}

void TfrmDVD::openCollection(const QString& path, const QString& name)
{
    label(QStringLiteral("lblFile"))->setText(path);
    label(QStringLiteral("lblNome"))->setText(name);
}

// The person searches know this editor by its caller word, and put the chosen
// person's name into one box instead of loading a card.
void TfrmDVD::impRegistaClick()
{
    editor::openSearch(*this, people::directorSearchDescriptor(), storage::Archive::directors(),
                       descriptor().identity().callerWord);
}

void TfrmDVD::impAttoreClick()
{
    editor::openSearch(*this, people::actorSearchDescriptor(), storage::Archive::actors(),
                       descriptor().identity().callerWord);
}
