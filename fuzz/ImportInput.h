#pragma once

// What the import's readers are fuzzed with: a file's bytes in every encoding the import
// knows, and a handler that counts the messages and notes a reader shows and fails on
// anything else it might open.
//
// The first byte of an input picks a byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE or
// none) and whether the rest is written in that encoding (from UTF-8, so that a file's
// structure carries over between encodings) or follows the mark as raw bytes. Without
// a mark, the rest is written in UTF-16 (LE, or BE when bit 3 is set too) or follows
// as raw bytes: Shift_JIS, EUC-JP, UTF-8 or anything else.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Require.h"
#include "platform/vcl/Interaction.h"

class MessageCounter : public TInteractionHandler {
 public:
  TModalResult Message(const String& text) override {
    messages.push_back(text);
    return mrOk;
  }
  TModalResult ModalForm(TForm&) override { FUZZ_REQUIRE(!"the reader opened a form"); return mrCancel; }
  // An information box with OK alone is a note; anything else would be a question.
  TModalResult Confirm(const String& text, TMsgDlgType type, TMsgDlgButtons buttons) override {
    FUZZ_REQUIRE(type == mtInformation && buttons == mbOK);
    notes.push_back(text);
    return mrOk;
  }
  TModalResult OpenDialog(TOpenDialog&, std::vector<String>&) override {
    FUZZ_REQUIRE(!"the reader opened a file dialog");
    return mrCancel;
  }
  std::vector<String> messages;
  std::vector<String> notes;
};

// Text a reader handed on holds its surrogates in pairs only.
inline void RequirePairedSurrogates(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF) {
      FUZZ_REQUIRE(i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF);
      ++i;
    } else {
      FUZZ_REQUIRE(text[i] < 0xDC00 || text[i] > 0xDFFF);
    }
  }
}

inline std::string Utf16(std::string_view utf8, bool bigEndian) {
  std::string out;
  for (const char16_t unit : FromUtf8(utf8)) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

inline std::string FileBytes(const uint8_t* data, size_t size) {
  if (size == 0) return std::string();
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool transcode = (data[0] & 4) != 0;
  switch (data[0] & 3) {
    case 0: return "\xEF\xBB\xBF" + std::string(rest);
    case 1: return "\xFF\xFE" + (transcode ? Utf16(rest, false) : std::string(rest));
    case 2: return "\xFE\xFF" + (transcode ? Utf16(rest, true) : std::string(rest));
    default: return transcode ? Utf16(rest, (data[0] & 8) != 0) : std::string(rest);  // no mark
  }
}
