#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "host/files/FileStamp.h"
#include "host/files/Room.h"

// Writes bytes over the content of the file at path itself, keeping its inode, and so
// its hard links, owner, group, mode and extended attributes, for a file that a
// replacement could not keep as it was. A copy of the old content is made beside it in
// folder and checked first; a failure puts the old content back, and a process killed
// meanwhile leaves that copy (".bh-" and ten letters) beside the file. info is the file
// as checked before; a file that differs from it raises FileChangedError. Answers the
// stamp of the written file. Raises FileError.
FileStamp WriteInPlace(const std::string& path, const struct stat& info, int folder, std::string_view bytes);
