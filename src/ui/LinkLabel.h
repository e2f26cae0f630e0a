#pragma once
// The link text of the help, about and credits windows: underlined, with the
// hand cursor, dark blue at rest and orange while the mouse button is held
// down on it or on the icon beside it.
#include <QColor>
#include <QLabel>

namespace ui {

inline constexpr QRgb linkColour = 0xFF00008B; // dark blue
inline constexpr QRgb linkPressedColour = 0xFFFFA500; // orange

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, const QString& family, int pointSize, QWidget* parent = nullptr);

    void setColour(QRgb colour);
    QColor colour() const;

signals:
    void mouseDown();
    void mouseUp();
    // A press and a release on the link.
    void clicked();

protected:
    void mousePressEvent(class QMouseEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace ui
