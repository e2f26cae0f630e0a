/*
 * Finds a page's objects by name, picks pages by number, and works out how large a picture or how
 * much of a line fits its place, without drawing anything.
 */
#include "output/core/PageModel.h"

#include <QFont>
#include <QFontMetricsF>

namespace output {
namespace {
// The pointer leads into the list itself, so it must not be kept across a change to that list. Of
// several objects with the same name the first is found.
template <typename T> T* findByName(QList<T>& list, const QString& name)
{
    for (T& item : list)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}
} // namespace

Shape* Page::shape(const QString& name) { return findByName(shapes, name); }
Memo* Page::memo(const QString& name) { return findByName(memos, name); }
Picture* Page::picture(const QString& name) { return findByName(pictures, name); }
const Memo* Page::memo(const QString& name) const { return const_cast<Page*>(this)->memo(name); }

QList<Page> pagesNumbered(const QList<Page>& pages, const QList<int>& numbers)
{
    QList<Page> chosen;
    for (const int n : numbers)
        if (n >= 1 && n <= pages.size())
            chosen.append(pages[n - 1]);
    return chosen;
}

QRectF fitKeepingProportions(const QSizeF& imageSize, const QRectF& box)
{
    if (imageSize.isEmpty() || box.isEmpty())
        return {};
    // A 400 x 300 image in a 100 x 60 box becomes 80 x 60; a smaller image is enlarged in the same
    // way.
    const QSizeF fitted = imageSize.scaled(box.size(), Qt::KeepAspectRatio);
    QRectF r(QPointF(0, 0), fitted);
    r.moveCenter(box.center());
    return r;
}

QString cutToWidth(const QString& text, const QFont& font, const QPaintDevice* device, double width)
{
    const QFontMetricsF metrics(font, device);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Advances grow with the length of the start: find the longest start that fits.
    qsizetype fits = 0, tooLong = text.size();
    // A start of `fits` characters is taken to fit and one of `tooLong` is known not to, so the
    // search ends when they are one apart.
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return text.left(fits);
}

} // namespace output
