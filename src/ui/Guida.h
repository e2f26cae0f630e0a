#pragma once
// The help window TfrmGuida: every help button opens it on its own topic.
#include "ui/HelpTopic.h"

class QWidget;

namespace ui {

// Creates a help window owned by `owner`, fills it with the topic, shows it
// modally and destroys it when it closes.
void showHelp(QWidget* owner, HelpTopic topic);

} // namespace ui
