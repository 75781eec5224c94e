#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "host/files/FileStamp.h"
#include "host/files/Room.h"

// Writes bytes over the content of the file name in folder itself, keeping its inode,
// and so its hard links, owner, group, mode and extended attributes, for a file that a
// replacement could not keep as it was. Before a byte of it changes, a copy of the old
// content and a journal stand beside it, synced (see SaveJournal.h); room for the new
// size is reserved without changing the file; then the file is written, synced and read
// back, and the journal and copy go. A failure puts the old content back; a process
// killed meanwhile leaves what RecoverSave puts right at the next open or save. A full
// disk leaves the file as it was and says how much room is missing.
//
// info is the file as checked before; a file that differs from it raises
// FileChangedError. shown is the file's path for messages. Answers the stamp of the
// written file. Raises FileError.
FileStamp WriteInPlace(int folder, const std::string& name, const std::string& shown, const struct stat& info,
                       std::string_view bytes);
