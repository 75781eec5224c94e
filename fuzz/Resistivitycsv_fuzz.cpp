// The resistivity CSV reader over arbitrary bytes in every encoding it knows: UTF-8,
// UTF-16 LE and UTF-16 BE behind their byte-order marks, and bytes without one (UTF-16
// written from UTF-8, or raw). The first byte of an input picks the mark and whether
// the rest is written in that encoding (from UTF-8, so that a file's structure carries
// over between encodings) or follows the mark as raw bytes.
//
// The reader's contract: a file it refuses gives exactly one message, which starts
// with the file's path, and no columns; a file it reads gives no message and columns
// as the header names them, whose names and values hold no character a project file
// cannot keep and no unpaired surrogate.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/ImportInput.h"
#include "fuzz/Require.h"
#include "platform/rtl/TextFile.h"
#include "tests/TempFolder.h"
#include "viewer/dialogs/Resistivitycsv.h"

namespace {

bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// A field as the reader may hand it on: no separator, no character a project file
// cannot keep, surrogates only in pairs.
void RequireCleanField(std::u16string_view text) {
  for (const char16_t c : text) FUZZ_REQUIRE(c != u',' && c != u'"' && !IsLineBreak(c) && !IsForbiddenCharacter(c));
  RequirePairedSurrogates(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TempFolder folder;
  const std::string bytes = FileBytes(data, size);

  for (const String& line : DecodeTextLines(bytes)) {
    for (const char16_t c : line) FUZZ_REQUIRE(!IsLineBreak(c));
  }

  const String path = FromUtf8(folder.Write("log.csv", bytes));
  MessageCounter counter;
  TInteractionScope scope(&counter);
  std::vector<TCsvLogColumn> columns(1);  // a stale column that reading must drop
  const bool read = ReadResistivityCsv(path, columns);
  if (!read) {
    FUZZ_REQUIRE(columns.empty());
    FUZZ_REQUIRE(counter.messages.size() == 1);
    FUZZ_REQUIRE(counter.messages[0].starts_with(path));
    return 0;
  }
  FUZZ_REQUIRE(counter.messages.empty());
  for (size_t i = 0; i < columns.size(); ++i) {
    const TCsvLogColumn& column = columns[i];
    // Names stand at the even header positions, one column for each.
    FUZZ_REQUIRE(column.ColumnIndex == static_cast<int32_t>(2 * i));
    FUZZ_REQUIRE(!column.Name.empty());
    RequireCleanField(column.Name);
    for (size_t k = 0; k < column.Points.size(); ++k) {
      const std::u16string_view text = column.TextOf(k);
      FUZZ_REQUIRE(!text.empty());
      RequireCleanField(text);
    }
  }
  return 0;
}
