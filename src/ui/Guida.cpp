/*
 * Shows one help topic in a modal dialog. The constructor lays out the widgets at fixed
 * coordinates with a placeholder title, showTopic() then replaces title and text with what
 * helpText() returns, and showHelp() runs the whole sequence of creating, filling and showing. A
 * dialog run without showTopic() would show the placeholder above an empty box.
 */
#include "ui/Guida.h"

#include "storage/ProgramFolder.h"
#include "ui/HelpTopics.h"
#include "ui/LinkRow.h"
#include "ui/Look.h"
#include "ui/PictureButton.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ui {

TfrmGuida::TfrmGuida(QWidget* parent) : DialogForm(parent)
{
    setUpDialog(QStringLiteral("TfrmGuida"), QStringLiteral(" Guida all'utilizzo del software"), QSize(670, 572));
    setGradient(look::colour(look::paleBlue), Qt::white);

    // The banner on its white band.
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("shpLogo"));
    band->setGeometry(0, 0, 670, 92);
    // A plain child widget paints no background of its own by default, so without this the
    // dialog's gradient would show through instead of white.
    band->setAutoFillBackground(true);
    QPalette bandPalette = band->palette();
    bandPalette.setColor(QPalette::Window, Qt::white);
    band->setPalette(bandPalette);
    auto* imgLogo = new Picture(QStringLiteral(":/shell/logo.svg"), band);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(164, 8, 342, 76);

    lblTitolo = new QLabel(QStringLiteral("Argomento della guida."), this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setFont(QFont(QStringLiteral("Arial"), 16, QFont::Bold));
    QPalette titlePalette = lblTitolo->palette();
    titlePalette.setColor(QPalette::WindowText, look::colour(look::crimson));
    lblTitolo->setPalette(titlePalette);
    lblTitolo->setGeometry(20, 102, 630, 34);

    txtGuida = new QPlainTextEdit(this);
    txtGuida->setObjectName(QStringLiteral("txtGuida"));
    txtGuida->setReadOnly(true);
    txtGuida->setFont(QFont(QStringLiteral("Verdana"), 12, QFont::Bold));
    txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtGuida->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtGuida->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtGuida->setGeometry(20, 142, 630, 356);

    // The user guide of the program folder, by the link or its icon.
    const QString pdf = QStringLiteral("Visualizza guida in formato PDF");
    auto* row = new LinkRow(this, {"imgPDF", QStringLiteral(":/help/pdf.svg"), QRect(20, 512, 40, 44), pdf,
                                   QRect(68, 518, 340, 32), storage::programPath(storage::guideFileName)});
    row->icon()->setToolTip(pdf);

    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    btnChiudi->setGeometry(540, 516, 110, 36);
    btnChiudi->setDefault(true);

    connect(btnChiudi, &QPushButton::clicked, this, &TfrmGuida::btnChiudiClick);
}

void TfrmGuida::showTopic(HelpTopic topic)
{
    // A topic that cannot be read comes back empty, which clears both the title and the box.
    const HelpText help = helpText(topic);
    lblTitolo->setText(help.title);
    txtGuida->setPlainText(help.text());
}

// Leaves through QDialog::accept(), which calls the done() that DialogForm overrides.
void TfrmGuida::btnChiudiClick() { accept(); }

void showHelp(QWidget* owner, HelpTopic topic)
{
    // On the stack: runModal() returns only once the dialog has closed, and the destructor then
    // takes it off its owner's children, so it is not deleted twice.
    TfrmGuida guida(owner);
    guida.showTopic(topic);
    guida.runModal();
}

} // namespace ui
