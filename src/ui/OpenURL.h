#pragma once
// Hands a document, a web address or a mail link to the system's default
// application. Nothing here runs a command: the target only ever becomes a URL.
#include <QString>
#include <QUrl>
#include <functional>

namespace TMisc {

// A web address ("http:", "https:"), a "mailto:" link or a "file:" URL is
// handed on as it is; anything else is taken as a local path. False when the
// system could not open it.
bool Open(const QString& target);

// The URL that Open hands on for target.
QUrl urlFor(const QString& target);

// Installs a responder in place of the system (tests record what was opened);
// an empty one restores the system.
using Responder = std::function<bool(const QUrl&)>;
void setResponder(Responder responder);
Responder responder();

} // namespace TMisc
