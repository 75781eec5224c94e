#pragma once

#include <string>
#include <string_view>

#include "host/files/Room.h"

// The name of a file the host keeps beside a user's file while it works on it:
// ".NAME" and suffix (".lock", ".save-copy"), so that the user can tell whose it is.
// Made from the name's bytes, so that two names never share one; a name too long for
// the system's limit of 255 bytes is cut and told apart by a hash of the whole name.
std::string SideFileName(std::string_view name, std::string_view suffix);
