#pragma once
// The base of every window of the program.
//
// A persistent window is created once and only shown and hidden. Showing it runs
// FormShow(); closing it, by its own button or by the title bar, runs FormClose(),
// which shows the window it hands over to and then lets this one hide. The
// optional gradient fills the window from top to bottom, and a design panel of
// fixed size stays centred however large the window is.
#include <QColor>
#include <QPointer>
#include <QWidget>

namespace ui {

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    // The window shown when this one closes (the hub, for the working windows).
    void setHandOver(QWidget* target) { handOver_ = target; }
    QWidget* handOver() const { return handOver_; }

    void setGradient(QColor top, QColor bottom);
    // A maximised working window: its name, caption and a gradient from top to white.
    void setUpWorkingWindow(const QString& name, const QString& caption, QColor top);
    // Places panel, of fixed size, centred in the window.
    void setDesignPanel(QWidget* panel, QSize designSize);
    QWidget* designPanel() const { return panel_; }

protected:
    virtual void FormShow() {}
    // Default hand-over: show the target; the window then hides.
    virtual void FormClose();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanel();

    QPointer<QWidget> handOver_;
    QWidget* panel_ = nullptr;
    QColor top_, bottom_;
    bool sizedToScreen_ = false;
};

// The one way a window of the program is shown: maximised when it was set up
// maximised (the working windows), at its own size otherwise, raised and
// made active.
void showWindow(QWidget* window);

// Fills a window with its gradient, top to bottom; nothing when top is invalid.
// Called from the paint events of the program's windows and dialogs.
void paintGradient(QWidget* window, QColor top, QColor bottom);

// Centres a fixed-size dialog or window on the screen it will appear on.
void centreOnScreen(QWidget* window);

} // namespace ui
