/*
 * Turns a topic of the enum into the text the help window shows. helpTopicName() gives the file
 * name, readTopicFile() cuts that file into marked headings and paragraphs, and sectionsOf()
 * builds sections from them, calling itself for a topic taken in. helpText() then flattens the
 * sections. Nothing read is cached, so each call reads the files again.
 */
#include "ui/HelpTopics.h"

#include "BuildConfig.h"

#include <QFile>
#include <QRegularExpression>

namespace ui {
namespace {

// Marks a section title among the paragraphs of a topic file.
const QChar sectionMark(0x1);

// A topic file read into its title and its paragraphs; an included topic
// stays a "{name}" paragraph here.
struct TopicFile {
    // Empty when the file could not be opened or has no title line; sectionsOf() takes that as an
    // unknown topic.
    QString title;
    QStringList paragraphs;
};

TopicFile readTopicFile(const QString& name)
{
    TopicFile topic;
    QFile file(QStringLiteral(":/help/%1.txt").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return topic;
    // Editors on some systems save with a byte-order mark and CR LF line ends.
    QString content = QString::fromUtf8(file.readAll()).remove(QLatin1Char('\r'));
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    const QStringList lines = content.split(QLatin1Char('\n'));

    QStringList current;
    const auto endParagraph = [&] {
        // Several empty lines in a row, or one before a heading, add no empty paragraph.
        if (!current.isEmpty())
            topic.paragraphs.append(current.join(QLatin1Char(' ')));
        current.clear();
    };
    for (const QString& raw : lines) {
        // Tested before the notes below, which would swallow it. Before the title, or without the
        // space, such a line is only a note.
        if (raw.startsWith(QStringLiteral("## ")) && !topic.title.isEmpty()) {
            endParagraph();
            topic.paragraphs.append(sectionMark + raw.mid(3).trimmed());
            continue;
        }
        // A note does not end the paragraph: the text lines before and after it are joined.
        if (raw.startsWith(QLatin1Char('#')))
            continue;
        const QString line = raw.trimmed();
        if (topic.title.isEmpty()) {
            topic.title = line;
            continue;
        }
        if (line.isEmpty())
            endParagraph();
        else
            current.append(line);
    }
    endParagraph();

    const QString password = initialPasswordText();
    for (QString& paragraph : topic.paragraphs)
        paragraph.replace(QStringLiteral("%PASSWORD%"), password);
    return topic;
}

QString includedName(const QString& paragraph)
{
    // "{dvd}" gives "dvd"; "{Dvd}" or "vedi {dvd}" does not match and stays ordinary text.
    static const QRegularExpression include(QStringLiteral("^\\{([a-z_]+)\\}$"));
    const QRegularExpressionMatch match = include.match(paragraph);
    return match.hasMatch() ? match.captured(1) : QString();
}

// depth guards against topics that take in each other.
QList<HelpSection> sectionsOf(const QString& name, int depth)
{
    const TopicFile topic = readTopicFile(name);
    if (topic.title.isEmpty())
        return {};
    QList<HelpSection> sections {{topic.title, {}}};
    bool afterInclude = false;
    for (const QString& paragraph : topic.paragraphs) {
        if (paragraph.startsWith(sectionMark)) {
            sections.append(HelpSection {paragraph.mid(1), {}});
            afterInclude = false;
            continue;
        }
        const QString included = includedName(paragraph);
        if (!included.isEmpty()) {
            // The topic asked for is depth 0, so files down to depth 3 are read and an include
            // found there is dropped. A topic that takes in itself once thus appears four times
            // and stops.
            if (depth < 3) {
                for (const HelpSection& section : sectionsOf(included, depth + 1))
                    sections.append(section);
            }
            afterInclude = true;
            continue;
        }
        // Paragraphs after a topic taken in belong to this topic again: an
        // untitled section.
        if (afterInclude) {
            // Paragraphs A, {dvd}, B give the topic's own section with A, the sections of dvd,
            // then an untitled one with B; otherwise B would land in the last section of dvd.
            sections.append(HelpSection {});
            afterInclude = false;
        }
        sections.last().paragraphs.append(paragraph);
    }
    return sections;
}

} // namespace

QString HelpText::text() const { return paragraphs.join(QStringLiteral("\r\n\r\n")); }

QString helpTopicName(HelpTopic topic)
{
    switch (topic) {
    case HelpTopic::Overview:
        return QStringLiteral("panoramica");
    case HelpTopic::Dvd:
        return QStringLiteral("dvd");
    case HelpTopic::Actors:
        return QStringLiteral("attori");
    case HelpTopic::Directors:
        return QStringLiteral("registi");
    case HelpTopic::ExportDvd:
        return QStringLiteral("esporta_dvd");
    case HelpTopic::ExportActors:
        return QStringLiteral("esporta_attori");
    case HelpTopic::ExportDirectors:
        return QStringLiteral("esporta_registi");
    case HelpTopic::Backup:
        return QStringLiteral("copia");
    case HelpTopic::Loans:
        return QStringLiteral("prestiti");
    case HelpTopic::Import:
        return QStringLiteral("importa");
    case HelpTopic::Collection:
        return QStringLiteral("collezione");
    case HelpTopic::Statistics:
        return QStringLiteral("statistiche");
    }
    return {};
}

QList<HelpSection> helpSections(const QString& name) { return sectionsOf(name, 0); }

HelpText helpText(HelpTopic topic)
{
    const QList<HelpSection> sections = helpSections(helpTopicName(topic));
    HelpText text;
    if (sections.isEmpty())
        return text;
    // The first section carries the topic's own title; the headings of the others are dropped here
    // and only their paragraphs kept.
    text.title = sections.first().title;
    for (const HelpSection& section : sections)
        text.paragraphs.append(section.paragraphs);
    return text;
}

QString initialPasswordText() { return QString::fromUtf8(buildconfig::initialPassword).trimmed(); }

} // namespace ui
