#pragma once
// The texts of the help topics. Each topic is a text file of the resources
// (help/<name>.txt, UTF-8), so that its wording can be improved without
// touching the code:
//   - lines beginning with '#' are notes for the writer and are skipped, but a
//     line "## Heading" after the title starts a section of the printed guide
//     (the help window shows only the paragraphs);
//   - the first line is the title;
//   - paragraphs are separated by empty lines; the lines of one paragraph are
//     joined with a space;
//   - a paragraph that is just "{name}" takes in the paragraphs of help/name.txt;
//   - "%PASSWORD%" becomes the initial access password of the build.
#include "ui/HelpTopic.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ui {

// A topic as the help window shows it.
struct HelpText {
    QString title;
    QStringList paragraphs;
    // The paragraphs joined by one empty line (CR LF CR LF).
    QString text() const;
};

// A part of a topic: its own paragraphs, or a topic it takes in under that
// topic's title. The user guide lays the topics out with these headings.
struct HelpSection {
    QString title;
    QStringList paragraphs;
};

// The file name of a topic without its extension ("panoramica", "dvd"...).
QString helpTopicName(HelpTopic topic);

HelpText helpText(HelpTopic topic);
// The topic of help/name.txt in its sections; empty for an unknown name.
QList<HelpSection> helpSections(const QString& name);

// The initial access password as the help texts state it.
QString initialPasswordText();

} // namespace ui
