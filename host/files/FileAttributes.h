#pragma once

#include <sys/stat.h>

#include <string>

#include "host/files/Room.h"

// What makes a file whose it is besides its content: owner, group, mode bits, extended
// attributes (POSIX ACLs among them). A replacement must carry all of them, or the file
// is written in place instead.

// Whether the mode bits of info deny this process writing: the owner's bit when it owns
// the file, otherwise the group's or the others' as they apply. The superuser, whom the
// system lets write anything, is held to the owner's bit of a file it owns and otherwise
// to any write bit at all.
bool DeniesWriting(const struct stat& info);

// Whether this process may give a new file the owner and the group of info.
bool MayKeepOwnership(const struct stat& info);

// Gives the new file open at to exactly the owner, group and mode of info and the
// extended attributes (ACLs among them) of the file open at from, which may be an O_PATH
// descriptor; attributes the new file took from its folder, such as a default ACL, are
// removed. Answers false when the system refuses any of them (to is then unfit to replace
// the file); raises FileError for other failures. An unprivileged process neither sees
// nor sets trusted.* attributes, so it cannot carry them.
bool CarryAttributes(const struct stat& info, int from, int to);

// For a copy of the file's content that the host keeps beside it: its owner's, group's
// and mode, as CarryAttributes, where the system lets this process; otherwise this
// process's alone, shared with the file's group no further than the file is, and never
// with others. Raises FileError.
void ShareNoFurther(const struct stat& info, int from, int to);
