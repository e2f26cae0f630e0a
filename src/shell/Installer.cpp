#include "shell/Installer.h"

#include "BuildConfig.h"
#include "shell/Crypt.h"
#include "shell/PasswordFile.h"
#include "storage/ProgramFolder.h"
#include "storage/WholeFile.h"
#include "ui/HelpTopics.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>

namespace installer {
namespace {

// Plain text as Markdown that shows it as it is.
QString markdownEscaped(const QString& text)
{
    // Each of these characters gets a backslash before it, so "a*b" becomes "a\*b". The percent
    // sign is not among them, which lets markers inside a topic reach guideText intact.
    static const QString special = QStringLiteral("\\`*_[]<>#|~");
    QString escaped;
    for (const QChar c : text) {
        if (special.contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// A help topic as a chapter of the guide: its title as the heading, each topic
// it takes in as a section under its own title.
QString topicChapter(const QString& name)
{
    const QList<ui::HelpSection> sections = ui::helpSections(name);
    QStringList blocks;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const ui::HelpSection& section = sections[i];
        if (!section.title.isEmpty())
            blocks.append((i == 0 ? QStringLiteral("## ") : QStringLiteral("### ")) + markdownEscaped(section.title));
        for (const QString& paragraph : section.paragraphs)
            blocks.append(markdownEscaped(paragraph));
    }
    // Markdown parts paragraphs by a blank line; a single line end would run them together.
    return blocks.join(QStringLiteral("\n\n"));
}

} // namespace

// The guide is made of the help topics themselves, so that the guide and the
// help window always say the same.
QString guideText()
{
    QFile file(QStringLiteral(":/shell/guida.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression topic(QStringLiteral("%ARGOMENTO:([a-z_]+)%"));
    // The search starts again from the top after each replacement, because the inserted chapter
    // shifts the positions of all later markers. A topic text must not contain a topic marker that
    // leads back to itself, or the loop would not end.
    for (QRegularExpressionMatch match = topic.match(text); match.hasMatch(); match = topic.match(text))
        text.replace(match.capturedStart(), match.capturedLength(), topicChapter(match.captured(1)));
    // Filled in after the topics, so that these markers are replaced inside the inserted chapters
    // too.
    text.replace(QStringLiteral("%PASSWORD%"), ui::initialPasswordText());
    text.replace(QStringLiteral("%SITO%"), QString::fromUtf8(buildconfig::makerSite));
    text.replace(QStringLiteral("%EMAIL%"), QString::fromUtf8(buildconfig::makerEmail));
    text.replace(QStringLiteral("%CREDITI%"), QString::fromUtf8(buildconfig::makerCredit));
    return text;
}

bool writeGuide(const QString& path)
{
    const QString text = guideText();
    if (text.isEmpty())
        return false;
    storage::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setTitle(QStringLiteral("Lumivo - Guida all'utilizzo del software"));
        writer.setCreator(QStringLiteral("Lumivo"));
        writer.setResolution(300);
        // The document keeps its own margins of 2 cm and numbers the pages.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        QTextDocument document;
        // The sans-serif face of the system: Linux has DejaVu, Windows Arial.
        QFont font;
        font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Arial")});
        font.setPointSizeF(10.5);
        document.setDefaultFont(font);
        document.setMarkdown(text);
        document.print(&writer);
    }
    return file.commit();
}

namespace {

Step layDownPassword()
{
    if (QFileInfo::exists(passwordfile::path()))
        return Step::Kept;
    // Normalised before it is encoded because the access window compares it with a normalised
    // entry; stored otherwise, the initial password might match nothing the user types.
    const QString initial = passwordfile::normalised(QString::fromUtf8(buildconfig::initialPassword));
    return passwordfile::write(scrambler::Encode(initial)) ? Step::Written : Step::Failed;
}

std::optional<QByteArray> contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // A read that stopped midway gives part of the file, which is no content.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    storage::WholeFile file(path);
    // The order matters: commit is reached when the file has opened and taken every byte, so a
    // short write is not committed.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray fingerprint(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The guide of the first package folder that holds one.
std::optional<QByteArray> packageGuide(const QStringList& packageFolders)
{
    for (const QString& folder : packageFolders) {
        const QString path = QDir(folder).filePath(storage::guideFileName);
        if (QFileInfo(path).isFile())
            if (std::optional<QByteArray> bytes = contents(path))
                return bytes;
    }
    return std::nullopt;
}

// Lays down the guide and records its fingerprint. The record is written
// after the guide: a guide without a record is the user's and is kept, so a
// guide whose record could not be written is taken away again, and the next
// start lays both down.
bool layDownSeededGuide(const QString& path, const std::optional<QByteArray>& fromPackage)
{
    const bool written = fromPackage ? writeWhole(path, *fromPackage) : writeGuide(path);
    if (!written)
        return false;
    const std::optional<QByteArray> laidDown = fromPackage ? fromPackage : contents(path);
    if (laidDown && writeWhole(storage::programPath(storage::seededGuideRecordName), fingerprint(*laidDown)))
        return true;
    QFile::remove(path);
    return false;
}

} // namespace

Result layDown(const QString& folder)
{
    Result result;
    if (!QDir().mkpath(folder))
        return result;
    storage::setProgramFolder(QDir(folder).absolutePath());

    result.password = layDownPassword();

    const QString guide = storage::programPath(storage::guideFileName);
    if (QFileInfo::exists(guide))
        result.guide = Step::Kept;
    else
        result.guide = writeGuide(guide) ? Step::Written : Step::Failed;
    return result;
}

Result seed(const QStringList& packageFolders)
{
    Result result;
    result.password = layDownPassword();

    const QString guide = storage::programPath(storage::guideFileName);
    const std::optional<QByteArray> fromPackage = packageGuide(packageFolders);
    if (!QFileInfo::exists(guide)) {
        result.guide = layDownSeededGuide(guide, fromPackage) ? Step::Written : Step::Failed;
        return result;
    }
    result.guide = Step::Kept;
    if (!fromPackage)
        return result;
    const std::optional<QByteArray> current = contents(guide);
    const std::optional<QByteArray> record = contents(storage::programPath(storage::seededGuideRecordName));
    if (current && record && fingerprint(*current) == record->trimmed() && *current != *fromPackage)
        result.guide = layDownSeededGuide(guide, fromPackage) ? Step::Written : Step::Failed;
    return result;
}

QStringList packageFolders(const QString& executableFolder)
{
    // For /usr/bin this gives /usr/share/lumivo. Cleaning the path removes the "..", so that the
    // test for duplicates below recognises the same folder in the system's list.
    QStringList folders = {QDir::cleanPath(executableFolder + QStringLiteral("/../share/lumivo"))};
    const QStringList system = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& data : system) {
        const QString folder = QDir::cleanPath(data + QStringLiteral("/lumivo"));
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

} // namespace installer
