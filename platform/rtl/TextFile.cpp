#include "platform/rtl/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;
unsigned ansiCodePage = 932;

String DecodeUtf16(std::string_view bytes, bool bigEndian) {
  String out;
  out.reserve(bytes.size() / 2 + 1);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t pairs = bytes.size() / 2;
  for (size_t i = 0; i < pairs; ++i) {
    const unsigned hi = bigEndian ? p[2 * i] : p[2 * i + 1];
    const unsigned lo = bigEndian ? p[2 * i + 1] : p[2 * i];
    out.push_back(static_cast<char16_t>((hi << 8) | lo));
  }
  if (bytes.size() % 2 != 0) out.push_back(kReplacement);  // a dangling half unit
  // Unpaired surrogates do not decode either.
  for (size_t i = 0; i < out.size(); ++i) {
    const char16_t c = out[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out[i] = kReplacement;
    }
  }
  return out;
}

String DecodeAnsi(std::string_view bytes) {
  const std::string name = "CP" + std::to_string(ansiCodePage);
  iconv_t cd = iconv_open("UTF-16LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw EFOpenError(u"The code page " + FromUtf8(name) + u" is not available");
  }
  String out;
  std::string buffer(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (true) {
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    const size_t rc = iconv(cd, inLeft ? &in : nullptr, &inLeft, &outPtr, &outLeft);
    const int err = errno;
    const size_t produced = buffer.size() - outLeft;
    for (size_t i = 0; i + 1 < produced; i += 2) {
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buffer[i]) |
                                          (static_cast<unsigned char>(buffer[i + 1]) << 8)));
    }
    if (rc != static_cast<size_t>(-1)) break;
    if (err == E2BIG) continue;
    // EILSEQ: an undecodable byte; EINVAL: a sequence cut off by the end of the file.
    out.push_back(kReplacement);
    if (err == EINVAL || inLeft == 0) break;
    ++in;
    --inLeft;
  }
  iconv_close(cd);
  return out;
}

std::vector<String> SplitLines(const String& text) {
  std::vector<String> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string ReadAll(const String& path) {
  const std::string name = ToUtf8(path);
  // O_NONBLOCK: a FIFO without a writer must not hold the caller; only regular files are
  // read, so that a device never feeds an endless stream either.
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    throw EFOpenError(u"Cannot open file \"" + path + u"\". " + FromUtf8(std::strerror(errno)));
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    const String reason = S_ISDIR(info.st_mode) ? u"Is a directory" : u"Not a regular file";
    throw EFOpenError(u"Cannot open file \"" + path + u"\". " + reason);
  }
  std::string bytes;
  char chunk[65536];
  while (true) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      close(fd);
      throw EFOpenError(u"Cannot read file \"" + path + u"\". " + FromUtf8(std::strerror(err)));
    }
    bytes.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

}  // namespace

std::vector<String> DecodeTextLines(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return SplitLines(FromUtf8(bytes.substr(3)));
  if (bytes.substr(0, 2) == "\xFF\xFE") return SplitLines(DecodeUtf16(bytes.substr(2), false));
  if (bytes.substr(0, 2) == "\xFE\xFF") return SplitLines(DecodeUtf16(bytes.substr(2), true));
  return SplitLines(DecodeAnsi(bytes));
}

std::vector<String> LoadTextFileLines(const String& path) { return DecodeTextLines(ReadAll(path)); }

void SetAnsiCodePage(unsigned codePage) { ansiCodePage = codePage; }

unsigned GetAnsiCodePage() { return ansiCodePage; }
