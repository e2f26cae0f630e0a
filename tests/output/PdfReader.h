#pragma once
// Reads printed PDFs back through poppler's command-line tools, a reader
// independent of the code that wrote them: words with their boxes in
// millimetres (pdftotext -bbox), the page count (pdfinfo), the text as laid out (pdftotext -layout) and
// the pages as pictures (pdftoppm).
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace pdf {

inline bool haveTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

inline QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

struct Word {
    QString text;
    QRectF box; // mm from the sheet's top-left corner
    QByteArray describe() const
    {
        return QStringLiteral("\"%1\" at x %2..%3, y %4..%5 mm")
            .arg(text)
            .arg(box.left())
            .arg(box.right())
            .arg(box.top())
            .arg(box.bottom())
            .toUtf8();
    }
};

struct Page {
    QSizeF size; // mm
    QList<Word> words;
    QStringList texts() const
    {
        QStringList t;
        for (const Word& w : words)
            t.append(w.text);
        return t;
    }
};

inline double toMm(const QString& points) { return points.toDouble() * 25.4 / 72.0; }

inline QString unescape(QString s)
{
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// Every page with its words, in reading order.
inline QList<Page> words(const QString& path)
{
    const QString xml =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    static const QRegularExpression pageRe(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression wordRe(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Page> pages;
    for (const QString& chunk : xml.split(QStringLiteral("</page>"))) {
        const auto p = pageRe.match(chunk);
        if (!p.hasMatch())
            continue;
        Page page;
        page.size = QSizeF(toMm(p.captured(1)), toMm(p.captured(2)));
        auto it = wordRe.globalMatch(chunk);
        while (it.hasNext()) {
            const auto w = it.next();
            const double x0 = toMm(w.captured(1)), y0 = toMm(w.captured(2));
            page.words.append(
                {unescape(w.captured(5)), QRectF(x0, y0, toMm(w.captured(3)) - x0, toMm(w.captured(4)) - y0)});
        }
        pages.append(page);
    }
    return pages;
}

// The text of each page as laid out, lines with runs of blanks reduced to one.
inline QList<QStringList> layoutLines(const QString& path)
{
    const QString text =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
    QList<QStringList> pages;
    for (const QString& page : text.split(QLatin1Char('\f'))) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (!line.simplified().isEmpty())
                lines.append(line.simplified());
        if (!lines.isEmpty())
            pages.append(lines);
    }
    return pages;
}

// The number of pages as pdfinfo reports it; -1 when the file cannot be read.
inline int pageCount(const QString& path)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
    static const QRegularExpression pagesRe(QStringLiteral(R"re(^Pages:\s+(\d+)\s*$)re"),
                                            QRegularExpression::MultilineOption);
    const auto m = pagesRe.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The first page as a picture at `dpi`.
inline QImage image(const QString& path, int dpi)
{
    const QString prefix = path + QStringLiteral(".img");
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), path, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// The names of the fonts the file uses, as pdffonts lists them ("LiberationSans-Bold");
// empty when pdffonts is missing or the file cannot be read.
inline QStringList fonts(const QString& path)
{
    const QString listing = QString::fromUtf8(run(QStringLiteral("pdffonts"), {path}));
    QStringList names;
    const QStringList rows = listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < rows.size(); ++i) // after the heading and its rule
        names.append(rows[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty));
    return names;
}

} // namespace pdf
