// What a window costs once it shows a line of text and a box to type in, with
// the toolkit alone: one label and one line edit in one widget. Started by
// bench_startup in Lumivo's place (--lumivo=PATH), it shows how much of the
// start-up beyond the minimal window any window with text pays: the system's
// font configuration and the first font's loading.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Immetti la password e premi OK."), &window);
    auto* box = new QLineEdit(&window);
    label->setGeometry(20, 20, 380, 22);
    box->setGeometry(20, 50, 380, 38);
    window.resize(420, 120);
    window.show();
    return QApplication::exec();
}
