#pragma once
// The files that no export, backup or "Salva come" may write over: the
// catalogue's own and the program's own working files in its folder (the rows
// of Catalogue.h that a copy takes or that the program keeps for itself). A name is judged by the place it really leads to, not by how it is
// spelled: through "..", through a link, in another letter case where the file
// system folds case, and with the program folder reached through a link.
#include <QString>

namespace storage {

// True when `path` (absolute) names a file of the catalogue kept in
// `programFolder`, whether it exists yet or not: a collection, an archive of
// people, a filmography, a loans file, the password file, the photo and
// attachment folders and anything in them; or one of the program's own files
// there: the folder's lock, the staging folder and journal of a restore, a
// marked temporary file. Also true for a path that leads, through a link, to one
// of these, or to the file that one of them links to.
bool isCatalogueFile(const QString& programFolder, const QString& path);

} // namespace storage
