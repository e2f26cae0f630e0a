// Arbitrary bytes as a backup zip, and as the manifest inside a zip made
// whole around them: the check refuses what is not a backup, never crashes,
// and a manifest it accepts names only what a backup may hold.
#include "FuzzFile.h"
#include "storage/Backup.h"
#include "storage/CatalogueFiles.h"

#include <zip.h>

#include <cstdint>

using namespace storage;
using fuzzing::check;

namespace {
// A zip holding the input as its manifest, made with the zip library linked
// in directly (the program loads the same library by its name).
bool zipWithManifest(const QString& path, const QByteArray& manifest)
{
    int error = 0;
    zip_t* za = ::zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return false;
    zip_source_t* source = ::zip_source_buffer(za, manifest.constData(), zip_uint64_t(manifest.size()), 0);
    if (!source || ::zip_file_add(za, manifestName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
        if (source)
            ::zip_source_free(source);
        ::zip_discard(za);
        return false;
    }
    return ::zip_close(za) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const VerifyResult asZip = verifyBackup(fuzzing::layDown(QStringLiteral("copia.zip"), bytes));
    for (const ManifestEntry& e : asZip.manifest.files)
        check(!asZip.ok() || (isCatalogueName(e.name) && e.size >= 0 && e.sha256.size() == 32));

    const QString path = fuzzing::scratchFolder() + QStringLiteral("manifesto.zip");
    if (!zipWithManifest(path, bytes))
        return 0;
    const VerifyResult asManifest = verifyBackup(path);
    for (const ManifestEntry& e : asManifest.manifest.files)
        check(!asManifest.ok() || (isCatalogueName(e.name) && e.size >= 0));
    return 0;
}
