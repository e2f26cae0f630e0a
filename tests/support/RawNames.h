#pragma once
// Files named by bytes that are no text, as an old disc can hold them (a
// Latin-1 name on a UTF-8 system). Linux names files in bytes, so such a name
// can be made and must be dealt with; Windows names them in UTF-16, so every
// name there is text, and a test of such names skips (SKIP_UNLESS_RAW_NAMES).
#include "support/SkipFor.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

// Why a name that no text holds cannot be made here, or empty when it can.
QString whyNoRawNames();

// Why a file name cannot hold control characters here (Windows refuses
// them), or empty when it can.
QString whyNoControlCharactersInNames();

// Makes the file `name` (bytes as they are) in `folder`, with `content`; false
// when it was there already or cannot be made.
bool makeFileUnderRawName(const QString& folder, const QByteArray& name, const QByteArray& content = {});

// Whether something named `name` (bytes as they are) is in `folder`.
bool rawNameExists(const QString& folder, const QByteArray& name);

} // namespace testsupport

#define SKIP_UNLESS_CONTROL_CHARACTERS_IN_NAMES() SKIP_FOR(testsupport::whyNoControlCharactersInNames())

#define SKIP_UNLESS_RAW_NAMES() SKIP_FOR(testsupport::whyNoRawNames())
