// The LAS reader, and the check that picks it, over arbitrary bytes in every encoding
// the import knows. The first byte of an input picks a byte-order mark (UTF-8, UTF-16
// LE, UTF-16 BE or none) and whether the rest is written in that encoding (from UTF-8,
// so that a file's structure carries over; UTF-16 without a mark) or follows the mark
// as raw bytes.
//
// The reader's contract: a file it refuses gives exactly one message, which starts
// with the file's path, and no columns; a file it reads gives no message or one note
// whose every line starts with the path and names a curve (「...」), at least one
// point, columns in curve order, and value texts that are single blank-free fields;
// names and texts hold no character a project file cannot keep and no unpaired
// surrogate.
// A file it reads is also one the import dialog hands to it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/ImportInput.h"
#include "fuzz/Require.h"
#include "viewer/dialogs/Lasfile.h"

namespace {

bool IsSeparator(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = FileBytes(data, size);
  const bool recognised = IsLasFile(bytes);
  const String path = u"/fuzz/log.las";
  MessageCounter counter;
  TInteractionScope scope(&counter);
  std::vector<TCsvLogColumn> columns(1);  // a stale column that reading must drop
  const bool read = ReadLasFileBytes(path, bytes, columns);
  if (!read) {
    FUZZ_REQUIRE(columns.empty());
    FUZZ_REQUIRE(counter.messages.size() == 1 && counter.notes.empty());
    FUZZ_REQUIRE(counter.messages[0].starts_with(path));
    return 0;
  }
  FUZZ_REQUIRE(recognised);
  // A file read tells no failure, and what it left out in one note at most.
  FUZZ_REQUIRE(counter.messages.empty() && counter.notes.size() <= 1);
  if (!counter.notes.empty()) {
    const String lineStart = path + u"の曲線「";
    std::u16string_view rest = counter.notes[0];
    for (size_t end = rest.find(u'\n');; end = rest.find(u'\n')) {
      FUZZ_REQUIRE(rest.substr(0, end).starts_with(lineStart));
      if (end == std::u16string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  bool anyPoint = false;
  int32_t previous = 0;
  for (const TCsvLogColumn& column : columns) {
    // The depth is curve 0; the others keep their order.
    FUZZ_REQUIRE(column.ColumnIndex > previous);
    previous = column.ColumnIndex;
    FUZZ_REQUIRE(!column.Name.empty());
    for (const char16_t c : column.Name) FUZZ_REQUIRE(!IsForbiddenCharacter(c) && c != u'\r' && c != u'\n');
    RequirePairedSurrogates(column.Name);
    int32_t line = 0;
    for (size_t k = 0; k < column.Points.size(); ++k) {
      anyPoint = true;
      FUZZ_REQUIRE(column.Points[k].Depth != NO_VALUE);
      FUZZ_REQUIRE(column.Points[k].Line > line);
      line = column.Points[k].Line;
      const std::u16string_view text = column.TextOf(k);
      FUZZ_REQUIRE(!text.empty());
      for (const char16_t c : text) FUZZ_REQUIRE(!IsSeparator(c) && !IsForbiddenCharacter(c));
      RequirePairedSurrogates(text);
    }
  }
  FUZZ_REQUIRE(anyPoint);
  return 0;
}
