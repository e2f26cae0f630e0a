#include "dvd/DVD.h"

#include "dvd/DvdDescriptor.h"
#include "editor/Trova.h"
#include "people/PersonSearch.h"
#include "storage/Archive.h"
#include "ui/PictureButton.h"

TfrmDVD::TfrmDVD(QWidget* parent) : editor::CardEditor(dvd::dvdCardDescriptor(), parent)
{
    if (ui::PictureButton* b = button(QStringLiteral("impRegista")))
        connect(b, &QAbstractButton::clicked, this, &TfrmDVD::impRegistaClick);
    if (ui::PictureButton* b = button(QStringLiteral("impAttore")))
        connect(b, &QAbstractButton::clicked, this, &TfrmDVD::impAttoreClick);
}

// The person searches know this editor by the caller word "dvd".
void TfrmDVD::impRegistaClick()
{
    editor::openSearch(*this, people::directorSearchDescriptor(), storage::Archive::directors(), QStringLiteral("dvd"));
}

void TfrmDVD::impAttoreClick()
{
    editor::openSearch(*this, people::actorSearchDescriptor(), storage::Archive::actors(), QStringLiteral("dvd"));
}
