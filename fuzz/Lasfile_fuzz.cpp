// The LAS reader, and the check that picks it, over arbitrary bytes in every encoding
// the import knows. The first byte of an input picks a byte-order mark (UTF-8, UTF-16
// LE, UTF-16 BE or none) and whether the rest is written in that encoding (from UTF-8,
// so that a file's structure carries over) or follows the mark as raw bytes.
//
// The reader's contract: a file it refuses gives exactly one message, which starts
// with the file's path, and no columns; a file it reads gives no message, at least one
// point, columns in curve order, and value texts that are single blank-free fields.
// A file it reads is also one the import dialog hands to it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Require.h"
#include "platform/vcl/Interaction.h"
#include "viewer/dialogs/Lasfile.h"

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
    FUZZ_REQUIRE(counter.messages.size() == 1);
    FUZZ_REQUIRE(counter.messages[0].starts_with(path));
    return 0;
  }
  FUZZ_REQUIRE(recognised);
  FUZZ_REQUIRE(counter.messages.empty());
  bool anyPoint = false;
  int32_t previous = 0;
  for (const TCsvLogColumn& column : columns) {
    // The depth is curve 0; the others keep their order.
    FUZZ_REQUIRE(column.ColumnIndex > previous);
    previous = column.ColumnIndex;
    FUZZ_REQUIRE(!column.Name.empty());
    for (const char16_t c : column.Name) FUZZ_REQUIRE(!IsForbiddenCharacter(c) && c != u'\r' && c != u'\n');
    int32_t line = 0;
    for (size_t k = 0; k < column.Points.size(); ++k) {
      anyPoint = true;
      FUZZ_REQUIRE(column.Points[k].Depth != NO_VALUE);
      FUZZ_REQUIRE(column.Points[k].Line > line);
      line = column.Points[k].Line;
      const std::u16string_view text = column.TextOf(k);
      FUZZ_REQUIRE(!text.empty());
      for (const char16_t c : text) FUZZ_REQUIRE(!IsSeparator(c) && !IsForbiddenCharacter(c));
    }
  }
  FUZZ_REQUIRE(anyPoint);
  return 0;
}
