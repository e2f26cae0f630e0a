#pragma once
// The help window TfrmGuida: every help button opens it on its own topic.
#include "ui/DialogForm.h"
#include "ui/HelpTopic.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ui {

class TfrmGuida : public DialogForm {
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget* parent = nullptr);

    // Puts the topic's title into lblTitolo and its text into txtGuida.
    void showTopic(HelpTopic topic);

public slots:
    void btnChiudiClick();

private:
    QLabel* lblTitolo = nullptr;
    QPlainTextEdit* txtGuida = nullptr;
    QPushButton* btnChiudi = nullptr;
};

// Creates a help window owned by `owner`, fills it with the topic, shows it
// modally and destroys it when it closes.
void showHelp(QWidget* owner, HelpTopic topic);

} // namespace ui
