/*
 * Splits the decoded text into lines, where CR, LF and CR LF each end one line; afterCr carries
 * across pieces, so an LF that arrives in the piece after its CR is still skipped.
 */
#include "platform/rtl/TextFile.h"

#include "platform/rtl/FileUtils.h"

std::vector<String> DecodeTextLines(std::string_view bytes) {
  std::vector<String> lines;
  String current;
  bool afterCr = false;
  DecodeText(bytes, [&](std::u16string_view piece) {
    for (const char16_t c : piece) {
      if (afterCr && c == u'\n') {
        afterCr = false;
        continue;
      }
      afterCr = c == u'\r';
      if (c == u'\r' || c == u'\n') {
        lines.push_back(std::move(current));
        current.clear();
      } else {
        current.push_back(c);
      }
    }
  });
  // A last line without a break is kept, and an empty tail adds no line.
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

std::vector<String> LoadTextFileLines(const String& path) { return DecodeTextLines(ReadRegularFile(path)); }
