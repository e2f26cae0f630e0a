#pragma once
// The two person archives, actors and directors, which share one card layout
// and one editor class and differ in their files and texts: the one name the
// tests use for either twin, a data-table column over both, and their files.
#include "storage/Archive.h"
#include "storage/ProgramFolder.h"

#include <QMetaType>
#include <QString>
#include <QTest>

namespace testing {

enum class Twin { Actors, Directors };

// A column (named "twin" unless told) with one row for each archive, for a test's _data() function.
inline void twinRows(const char* column = "twin")
{
    QTest::addColumn<Twin>(column);
    QTest::newRow("attori") << Twin::Actors;
    QTest::newRow("registi") << Twin::Directors;
}

inline storage::Archive archiveOf(Twin twin)
{
    return twin == Twin::Actors ? storage::Archive::actors() : storage::Archive::directors();
}

inline QString archiveFile(Twin twin)
{
    return storage::programPath(twin == Twin::Actors ? QStringLiteral("Archivio_Attori.pro")
                                                     : QStringLiteral("Archivio_Registi.pro"));
}

// The photo of the card at `position`, in the program folder.
inline QString photoFile(Twin twin, qint64 position)
{
    return storage::programPath(
        QStringLiteral("Anagrafica/")
        + (twin == Twin::Actors ? QStringLiteral("Scheda_Attore_") : QStringLiteral("Scheda_Regista_"))
        + QString::number(position) + QStringLiteral(".jpg"));
}

// The fixed name of the twin's editor window.
inline QString editorNameOf(Twin twin)
{
    return twin == Twin::Actors ? QStringLiteral("TfrmAnagrafica") : QStringLiteral("TfrmRegisti");
}

} // namespace testing

Q_DECLARE_METATYPE(testing::Twin)
