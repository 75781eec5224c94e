#pragma once

#include "platform/rtl/Rtlapi.h"
#include "platform/rtl/String.h"

// True when path names an existing file that is not a folder.
RTL_API bool FileExists(const String& path);

// The part of path after its last folder separator.
RTL_API String ExtractFileName(const String& path);
