// The resistivity CSV reader over arbitrary bytes in every encoding it knows: UTF-8,
// UTF-16 LE and UTF-16 BE behind their byte-order marks, and bytes without one. The
// first byte of an input picks the mark and whether the rest is written in that
// encoding (from UTF-8, so that a file's structure carries over between encodings)
// or follows the mark as raw bytes.
//
// The reader's contract: a file it refuses gives exactly one message, which starts
// with the file's path, and no columns; a file it reads gives no message and columns
// as the header names them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Require.h"
#include "fuzz/ScratchFolder.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/Interaction.h"
#include "viewer/dialogs/Resistivitycsv.h"

namespace {

class MessageCounter : public TInteractionHandler {
 public:
  TModalResult Message(const String& text) override {
    messages.push_back(text);
    return mrOk;
  }
  TModalResult ModalForm(TForm&) override { FUZZ_REQUIRE(!"the reader opened a form"); return mrCancel; }
  TModalResult Confirm(const String&, TMsgDlgType, TMsgDlgButtons) override {
    FUZZ_REQUIRE(!"the reader asked a question");
    return mrNo;
  }
  TModalResult OpenDialog(TOpenDialog&, std::vector<String>&) override {
    FUZZ_REQUIRE(!"the reader opened a file dialog");
    return mrCancel;
  }
  std::vector<String> messages;
};

std::string Utf16(std::string_view utf8, bool bigEndian) {
  std::string out;
  for (const char16_t unit : FromUtf8(utf8)) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

std::string FileBytes(const uint8_t* data, size_t size) {
  if (size == 0) return std::string();
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool transcode = (data[0] & 4) != 0;
  switch (data[0] & 3) {
    case 0: return "\xEF\xBB\xBF" + std::string(rest);
    case 1: return "\xFF\xFE" + (transcode ? Utf16(rest, false) : std::string(rest));
    case 2: return "\xFE\xFF" + (transcode ? Utf16(rest, true) : std::string(rest));
    default: return std::string(rest);  // no mark: the ANSI code page (or UTF-8)
  }
}

bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchFolder folder;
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
    for (const char16_t c : column.Name) FUZZ_REQUIRE(c != u',' && c != u'"' && !IsLineBreak(c));
    for (size_t k = 0; k < column.Points.size(); ++k) {
      const std::u16string_view text = column.TextOf(k);
      FUZZ_REQUIRE(!text.empty());
      for (const char16_t c : text) FUZZ_REQUIRE(c != u',' && c != u'"' && !IsLineBreak(c));
    }
  }
  return 0;
}
