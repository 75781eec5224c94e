#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/Rtlapi.h"
#include "platform/rtl/String.h"

// True when path names an existing regular file (or a link to one). Folders, FIFOs,
// devices and sockets are no files here: reading them could block or never end.
RTL_API bool FileExists(const String& path);

// The largest file read whole: 1 GiB, some twenty million lines of readings. A larger
// one is refused before memory is taken for it, so that a huge or sparse file never
// takes the program's memory.
constexpr size_t kMostFileBytes = size_t{1} << 30;

// The whole content of the regular file at path. Raises EFOpenError when it cannot
// be opened or read, is no regular file or is larger than kMostFileBytes; never waits
// for a writer.
RTL_API std::string ReadRegularFile(const String& path);

// The content of a file read whole into a buffer of its own.
struct TFileBytes {
  std::unique_ptr<char[]> Data;
  size_t Size = 0;
  std::string_view View() const { return {Data.get(), Size}; }
};

// As ReadRegularFile, for large files: the buffer is neither zeroed nor copied, and
// is backed by huge pages where the system offers them.
RTL_API TFileBytes ReadRegularFileBytes(const String& path);

// Asks the system to back the whole 2 MiB pages within [data, data + size) with huge
// pages, before they are first written: a large buffer then costs a page fault every
// 2 MiB instead of every 4 KiB. Only a hint; does nothing for small buffers.
RTL_API void AdviseHugePages(const void* data, size_t size);

// The part of path after its last folder separator.
RTL_API String ExtractFileName(const String& path);
