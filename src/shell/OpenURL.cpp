/*
 * Turns a target into a URL and opens it through the responder when one is set, otherwise through
 * the desktop.
 */
#include "shell/OpenURL.h"

#include <QDesktopServices>

namespace TMisc {
namespace {
Responder& responder()
{
    static Responder r;
    return r;
}
} // namespace

QUrl urlFor(const QString& target)
{
    // A target with a scheme outside this list is taken as a local path.
    static const QStringList handedOn = {QStringLiteral("http"), QStringLiteral("https"),
                                         QStringLiteral("mailto"), QStringLiteral("file")};
    const QUrl url(target, QUrl::StrictMode);
    // "C:\..." parses with the scheme "c": a one-letter scheme is a drive.
    if (url.isValid() && handedOn.contains(url.scheme(), Qt::CaseInsensitive))
        return url;
    return QUrl::fromLocalFile(target);
}

bool Open(const QString& target)
{
    const QUrl url = urlFor(target);
    // The responder replaces the desktop call altogether, and its result becomes Open's.
    if (responder())
        return responder()(url);
    return QDesktopServices::openUrl(url);
}

void setResponder(Responder r) { responder() = std::move(r); }

} // namespace TMisc
