#pragma once
// The password-change window, reached from the access window before login.
// Closing it, by "Chiudi" or after a change, always returns to the access
// window with an empty entry.
#include "ui/Form.h"

class QLineEdit;
class QPushButton;

class TfrmCambiaPassword : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmCambiaPassword(QWidget* parent = nullptr);

public slots:
    void txtPasswordOldChange() { enableOK(); }
    void txtPasswordNewChange() { enableOK(); }
    void txtConfermaChange() { enableOK(); }
    void txtPasswordOldKeyDown(int key);
    void txtPasswordNewKeyDown(int key);
    void txtConfermaKeyDown(int key);
    void cmdOKClick();
    void cmdEsciClick();

protected:
    void FormShow() override;
    // Empties the access window's entry, shows it and puts the focus there.
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enableOK();
    void refuse(const QString& message, std::initializer_list<QLineEdit*> emptied, QLineEdit* focus);

    QLineEdit* txtPasswordOld;
    QLineEdit* txtPasswordNew;
    QLineEdit* txtConferma;
    QPushButton* cmdOK;
    QPushButton* cmdEsci;
};
