#pragma once

#include <string>

#include "platform/rtl/Rtlapi.h"
#include "platform/rtl/String.h"

// True when path names an existing regular file (or a link to one). Folders, FIFOs,
// devices and sockets are no files here: reading them could block or never end.
RTL_API bool FileExists(const String& path);

// The whole content of the regular file at path. Raises EFOpenError when it cannot
// be opened or read, or is no regular file; never waits for a writer.
RTL_API std::string ReadRegularFile(const String& path);

// The part of path after its last folder separator.
RTL_API String ExtractFileName(const String& path);
