#pragma once
// The zoom window TfrmZoom: a card's photo shown maximised, as large as the
// screen allows with its proportions kept. A click on the photo or around it
// closes the window.
#include "ui/DialogForm.h"

#include <QImage>

namespace ui {

class PictureFrame;

class TfrmZoom : public DialogForm {
    Q_OBJECT
public:
    explicit TfrmZoom(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);

public slots:
    void imgFotoClick();
    void panContainerClick();

protected:
    // Sizes the panel to the screen less 60 x 90 and fits the picture in it.
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePicture();

    QWidget* panContainer = nullptr;
    PictureFrame* imgFoto = nullptr;
};

// Creates a zoom window owned by `owner` with a copy of `picture`, shows it
// modally and destroys it when it closes.
void showZoom(QWidget* owner, const QImage& picture);

} // namespace ui
