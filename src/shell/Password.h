#pragma once
// The access window: the program's main window and the only way to the hub.
#include "ui/Form.h"

#include <functional>

class QLineEdit;
class QPushButton;

class TfrmPassword : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmPassword(QWidget* parent = nullptr);

    // A window that leads on is either given or, when it is built the first
    // time it is needed, named by a source that builds it.
    using Source = std::function<QWidget*()>;
    void setHub(QWidget* hub) { hub_ = held(hub); }
    void setHub(Source hub) { hub_ = std::move(hub); }
    void setChangeWindow(QWidget* window) { changeWindow_ = held(window); }
    void setChangeWindow(Source window) { changeWindow_ = std::move(window); }
    // A source that gives the window while it lives, and nothing after.
    static Source held(QWidget* window)
    {
        return [w = QPointer<QWidget>(window)]() -> QWidget* { return w; };
    }

signals:
    // The user left the program (Esci, or the window was closed).
    void endRequested();

public slots:
    void txtPasswordChange();
    void txtPasswordKeyDown(int key);
    void cmdOKClick();
    void btnCambiaPasswordClick();
    void cmdEsciClick();

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* btnCambiaPassword;
    QPushButton* cmdEsci;
    Source hub_;
    Source changeWindow_;
};
