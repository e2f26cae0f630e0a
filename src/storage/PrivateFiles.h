#pragma once
// What the program makes is its user's alone: the person archives hold tax
// codes, addresses and bank details, and a backup holds them all. Every file
// and folder the program creates is readable by its user only; a file that is
// replaced keeps the mode it had, and no folder the program did not make has
// its mode changed (a portable folder keeps whatever its file system gives).
// Windows keeps each user's files private by the folder they are in.
#include <QFileDevice>
#include <QString>

namespace storage {

// The permissions a new file is made with (before the umask).
QFileDevice::Permissions newFilePermissions();

// Makes `path` and every folder missing on the way, each one its user's
// alone; folders already there are left as they are. True when `path` is a
// folder now.
bool makePrivateFolder(const QString& path);

} // namespace storage
