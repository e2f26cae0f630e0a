#pragma once
// The base of every dialog of the program: a fresh instance is created by the
// window that needs it, filled in, run modally through ui::Dialogs and
// destroyed when it closes. A dialog is fixed-size and centred without
// title-bar buttons, or maximised (zoom, slide show); it may fill itself with
// a vertical gradient. FormShow() runs each time it is shown, FormClose() when
// it closes, whichever way.
#include <QColor>
#include <QDialog>

namespace ui {

class DialogForm : public QDialog {
    Q_OBJECT
public:
    explicit DialogForm(QWidget* parent = nullptr);

    // A fixed-size dialog: its name, caption and client size, centred on the screen.
    void setUpDialog(const QString& name, const QString& caption, QSize clientSize);
    // A maximised dialog that fills the screen.
    void setUpMaximised(const QString& name, const QString& caption);
    void setGradient(QColor top, QColor bottom);

    // Shows the dialog modally through the dialog seam; its result code.
    int runModal();

protected:
    virtual void FormShow() {}
    virtual void FormClose() {}

    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor top_, bottom_;
    bool maximised_ = false;
    bool closing_ = false;
};

} // namespace ui
