#pragma once
// The link row of the about and credits windows: an icon and, beside it, the
// link text lnkWeb, both opening one target. The link turns orange while the
// mouse button is held down on either of them, dark blue again when it is let go.
#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

namespace ui {

class LinkLabel;
class PictureButton;

class LinkRow : public QObject {
    Q_OBJECT
public:
    struct Plan {
        const char* iconName; // imgEmail, imgWeb...
        QString artwork;
        QRect iconPlace;
        QString text;
        QRect linkPlace;
        QString target; // handed to TMisc::Open as it is
    };

    // The icon and the link are children of `window`, and so is the row.
    LinkRow(QWidget* window, const Plan& plan);

    PictureButton* icon() const { return icon_; }
    LinkLabel* link() const { return link_; }

public slots:
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();

private:
    QString target_;
    PictureButton* icon_ = nullptr;
    LinkLabel* link_ = nullptr;
};

} // namespace ui
