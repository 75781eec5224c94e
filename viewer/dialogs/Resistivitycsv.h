#pragma once

#include <cstdint>
#include <vector>

#include "lib/Bordataobject.h"
#include "platform/rtl/String.h"

// One column of a resistivity CSV file: a name from the header and the points below it.
struct TCsvLogColumn {
  // Position of the name within the header line; always even.
  int32_t ColumnIndex = 0;
  // The header field exactly as written.
  String Name;
  // The points in file order: the converted depth and the value text as written.
  std::vector<TDepthTextObject> Datas;
};

// Reads the resistivity CSV file at path into columns (emptied first), one per header
// column, in header order.
//
// Returns true when the file was read and its layout is sound. Returns false with an
// empty list when path is empty or names no file (no message), and when the file
// cannot be read, its layout is wrong or a depth does not convert: then one message
// that starts with path tells the user why. Raises nothing for any of these.
bool ReadResistivityCsv(const String& path, std::vector<TCsvLogColumn>& columns);

// The message shown when a number text of the file at path does not convert. A long
// text is cut, so that the message stays readable.
String NumberErrorMessage(const String& path, const String& text);
