#include "ui/OpenURL.h"

#include "ui/Dialogs.h"

#include <QDesktopServices>

namespace TMisc {
namespace {
Responder& current()
{
    static Responder r;
    return r;
}
} // namespace

QUrl urlFor(const QString& target)
{
    static const QStringList handedOn = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                         QStringLiteral("file")};
    // Tolerant: a mail link carries its subject and body with blanks, which
    // the URL encodes on the way to the mail program.
    const QUrl url(target, QUrl::TolerantMode);
    // "C:\..." parses with the scheme "c": a one-letter scheme is a drive.
    if (url.isValid() && handedOn.contains(url.scheme(), Qt::CaseInsensitive))
        return url;
    return QUrl::fromLocalFile(target);
}

bool Open(const QString& target)
{
    const QUrl url = urlFor(target);
    if (current())
        return current()(url);
    ui::failIfUnscripted("open", url.toString());
    return QDesktopServices::openUrl(url);
}

void setResponder(Responder r) { current() = std::move(r); }
Responder responder() { return current(); }

} // namespace TMisc
