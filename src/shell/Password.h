#pragma once
// The access window: the program's main window and the only way to the hub.
#include "ui/Form.h"

class QLineEdit;
class QPushButton;

class TfrmPassword : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmPassword(QWidget* parent = nullptr);

    void setHub(QWidget* hub) { hub_ = hub; }
    void setChangeWindow(QWidget* window) { changeWindow_ = window; }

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
    QPointer<QWidget> hub_;
    QPointer<QWidget> changeWindow_;
};
