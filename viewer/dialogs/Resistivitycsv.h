#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "lib/Bordataobject.h"
#include "platform/rtl/String.h"
#include "viewer/Layer.h"

// One point of a CSV column: its depth and where its value text ends.
struct TCsvPoint {
  // The converted depth, scaled as a TDepth (0.00001 m); NO_VALUE for a blank one.
  int32_t Depth = NO_VALUE;
  // 1-based line of the file the point comes from.
  int32_t Line = 0;
  // End of the point's value text in its column's Texts; it starts where the
  // previous point's ends.
  uint32_t TextEnd = 0;
};

// One column of a resistivity CSV file: a name from the header and the points below it.
// The value texts of a column live in one buffer, so that a million points cost a
// few bytes each rather than an object with a text of its own.
struct TCsvLogColumn {
  // Position of the name within the header line; always even. For a LAS file, the
  // curve's position among the curves.
  int32_t ColumnIndex = 0;
  // The header field exactly as written.
  String Name;
  // The points in file order.
  std::vector<TCsvPoint> Points;
  // The value texts of all points, exactly as written, one after the other.
  String Texts;

  std::u16string_view TextOf(size_t index) const {
    const uint32_t start = index == 0 ? 0 : Points[index - 1].TextEnd;
    return std::u16string_view(Texts).substr(start, Points[index].TextEnd - start);
  }
  TDepth DepthOf(size_t index) const { return TDepth(Points[index].Depth); }
};

// Reads the resistivity CSV file at path into columns (emptied first), one per header
// column, in header order.
//
// Returns true when the file was read, its layout is sound and it holds at least one
// point. Returns false with an empty list when path is empty or names no regular file
// (no message), and when the file cannot be read, its encoding cannot be told, it holds
// bytes that do not decode, its layout is wrong, it holds a character that a project
// file cannot keep, a depth does not convert or it has no point at all: then one
// message that starts with path tells the user why. Raises nothing for any of these.
bool ReadResistivityCsv(const String& path, std::vector<TCsvLogColumn>& columns);

// The same for the bytes of a file already in memory; path is only for the messages.
bool ReadResistivityCsvBytes(const String& path, std::string_view bytes, std::vector<TCsvLogColumn>& columns);

// The message shown when a number text on line line of the file at path, in the
// column named column, does not convert. A long text is cut, so that the message
// stays readable.
String NumberErrorMessage(const String& path, int32_t line, const String& column, std::u16string_view text);

// The message shown when a file gives nothing to import.
String NoDataMessage(const String& path);

// The message shown when a file cannot be read.
String UnreadableMessage(const String& path);

// The message shown when line line of a file holds a character that a project file
// cannot keep.
String ControlCharacterMessage(const String& path, int32_t line);

// True for a character that a project file (XML 1.0) cannot keep or keeps only to lose
// it: a control character other than tab (C0, DEL and C1), the line and paragraph
// separators, and the two non-characters at the top of the plane.
inline bool IsForbiddenCharacter(char16_t c) {
  return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c >= 0xFFFE;
}
