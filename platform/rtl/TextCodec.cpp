/*
 * Wraps glibc's iconv. TCharsetConverter owns one conversion descriptor, and Step makes a single
 * call and turns errno into a TConvertStep. ConvertAll, DecodeToUtf8 and EncodeUtf8 each loop over
 * Step, growing or draining their output on OutputFull. They differ in what they do with bytes
 * that do not convert: stop, write U+FFFD and skip one byte, or ask a substitute. EncodeText
 * reaches the same path through ToUtf8.
 */
#include "platform/rtl/TextCodec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/rtl/Exceptions.h"

namespace {

bool IsUnicode(TCharset charset) {
  return charset == TCharset::Utf8 || charset == TCharset::Utf16Le || charset == TCharset::Utf16Be;
}

iconv_t Handle(void* cd) { return static_cast<iconv_t>(cd); }

// Length of the UTF-8 character announced by lead, within left bytes.
size_t CharacterLength(unsigned char lead, size_t left) {
  // A continuation byte (0x80-0xBF) taken as a lead counts as 2. The result is clipped to left, so
  // 0xE2 with one byte left gives 1.
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return std::min(length, left);
}

}  // namespace

// glibc's names. CP932, not SHIFT_JIS, for files from Windows: SHIFT_JIS turns 0x5C
// into the yen sign and refuses the vendor characters.
const char* CharsetName(TCharset charset) {
  switch (charset) {
    case TCharset::Utf8: return "UTF-8";
    case TCharset::Utf16Le: return "UTF-16LE";
    case TCharset::Utf16Be: return "UTF-16BE";
    case TCharset::Cp932: return "CP932";
    case TCharset::ShiftJis: return "SHIFT_JIS";
    case TCharset::EucJp: return "EUC-JP";
    case TCharset::EucJpMs: return "EUC-JP-MS";
    case TCharset::Latin1: return "ISO-8859-1";
    case TCharset::Ascii: return "ASCII";
  }
  return "?";
}

TCharsetConverter::TCharsetConverter(TCharset to, TCharset from) : cd_(iconv_open(CharsetName(to), CharsetName(from))) {
  if (cd_ == reinterpret_cast<void*>(-1)) {
    // Names to when from is a Unicode set, else from, so the message shows the non-Unicode side
    // when there is one.
    const char* name = CharsetName(IsUnicode(from) ? to : from);
    throw EFOpenError(u"The code page " + FromUtf8(name) + u" is not available");
  }
}

TCharsetConverter::~TCharsetConverter() { iconv_close(Handle(cd_)); }

TConvertStep TCharsetConverter::Step(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) const {
  char* from = const_cast<char*>(in);
  // With no input left, iconv gets a null input, which resets its conversion state. errno is saved
  // at once, before any other call can change it.
  const size_t rc = iconv(Handle(cd_), inLeft != 0 ? &from : nullptr, &inLeft, &out, &outLeft);
  const int error = errno;
  in = from;
  if (rc != static_cast<size_t>(-1)) return TConvertStep::Done;
  if (error == E2BIG) return TConvertStep::OutputFull;
  // E2BIG means the output filled and EINVAL a sequence cut off by the end of the input; any other
  // error is taken as a byte that does not convert.
  return error == EINVAL ? TConvertStep::Incomplete : TConvertStep::Invalid;
}

std::optional<std::string> TCharsetConverter::ConvertAll(std::string_view bytes, size_t* stoppedAt) const {
  // Starts at one and a half times the input plus 16 bytes and doubles on each OutputFull. done is
  // recomputed from outLeft, so output already converted survives the resize.
  std::string out(bytes.size() + bytes.size() / 2 + 16, '\0');
  const char* in = bytes.data();
  size_t inLeft = bytes.size();
  size_t done = 0;
  while (true) {
    char* to = out.data() + done;
    size_t outLeft = out.size() - done;
    const TConvertStep step = Step(in, inLeft, to, outLeft);
    done = out.size() - outLeft;
    if (step == TConvertStep::Done) break;
    if (step != TConvertStep::OutputFull) {
      // Step has already advanced in to the byte that stopped the conversion.
      if (stoppedAt != nullptr) *stoppedAt = static_cast<size_t>(in - bytes.data());
      return std::nullopt;
    }
    out.resize(out.size() * 2);
  }
  out.resize(done);
  return out;
}

bool IsUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size();) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const size_t length = Utf8SequenceLength(p + i, bytes.size() - i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string DecodeToUtf8(std::string_view bytes, TCharset charset) {
  const TCharsetConverter convert(TCharset::Utf8, charset);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  const char* in = bytes.data();
  size_t left = bytes.size();
  char buffer[4096];
  while (left > 0) {
    char* to = buffer;
    size_t room = sizeof buffer;
    const TConvertStep step = convert.Step(in, left, to, room);
    out.append(buffer, static_cast<size_t>(to - buffer));
    if (step == TConvertStep::Invalid || step == TConvertStep::Incomplete) {
      // The three UTF-8 bytes of U+FFFD; one input byte is then skipped and conversion resumes.
      out += "\xEF\xBF\xBD";
      ++in;
      --left;
    }
  }
  return out;
}

std::optional<std::string> EncodeUtf8(std::string_view utf8, TCharset charset, const TSubstitute& substitute) {
  const TCharsetConverter convert(charset, TCharset::Utf8);
  std::string bytes(utf8.size() * 2 + 16, '\0');
  size_t done = 0;
  // Converts a piece; false with in on a character the set lacks.
  const auto put = [&](const char*& in, size_t& inLeft) {
    while (true) {
      char* out = bytes.data() + done;
      size_t outLeft = bytes.size() - done;
      const TConvertStep step = convert.Step(in, inLeft, out, outLeft);
      done = bytes.size() - outLeft;
      if (step == TConvertStep::Done) return true;
      if (step != TConvertStep::OutputFull) return false;
      bytes.resize(bytes.size() * 2);
    }
  };
  const char* in = utf8.data();
  size_t inLeft = utf8.size();
  // Each failed put leaves in on the character the set lacks. Its bytes go to substitute, whose
  // answer goes through the same put, and only then does the input move past the character. A
  // replacement that also fails ends the encoding with nothing.
  while (!put(in, inLeft)) {
    if (!substitute) return std::nullopt;
    const size_t length = CharacterLength(static_cast<unsigned char>(*in), inLeft);
    const std::string replacement = substitute(std::string_view(in, length));
    const char* replacementIn = replacement.data();
    size_t replacementLeft = replacement.size();
    if (!put(replacementIn, replacementLeft)) return std::nullopt;
    in += length;
    inLeft -= length;
  }
  bytes.resize(done);
  return bytes;
}

std::optional<std::string> EncodeText(const String& text, TCharset charset, const TSubstitute& substitute) {
  return EncodeUtf8(ToUtf8(text), charset, substitute);
}
