/*
 * Holds the cursor's out-of-line reads: recording a fault, passing a non-ASCII or forbidden
 * character, names that contain non-ASCII characters, entity and character references, quoted
 * literals and comments. Each read moves p_ past what it accepts. On failure, Fail records the
 * offset and message in fault_ and false comes back, with p_ left where reading stopped.
 * References append their expansion to the caller's string.
 */
#include "host/projectfile/XmlCursor.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

using namespace xmlscan;

bool XmlCursor::Fail(const char* at, std::string_view text, std::string_view name, std::string_view more,
                     std::string_view name2, std::string_view rest) {
  fault_.offset = static_cast<size_t>(at - begin_);
  fault_.reason = std::string(text) + Shown(name) + std::string(more) + Shown(name2) + std::string(rest);
  return false;
}

bool XmlCursor::SkipOther() {
  const auto c = static_cast<unsigned char>(*p_);
  // An ASCII byte only reaches here as one of the controls XML forbids.
  if (c < 0x80) return Fail(p_, "XML で使えない文字 ", CodePoint(c), " があります");
  char32_t cp = 0;
  const int length = DecodeUtf8(p_, end_, cp);
  if (length == 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "UTF-8 として正しくないバイト 0x%02X があります", c);
    return Fail(p_, buffer);
  }
  // DecodeUtf8 already refuses surrogates and values past U+10FFFF, so these two are the only
  // decoded values IsXmlChar would still reject.
  if (cp == 0xFFFE || cp == 0xFFFF) return Fail(p_, "XML で使えない文字 ", CodePoint(cp), " があります");
  p_ += length;
  return true;
}

XmlCursor::NameResult XmlCursor::ReadNameSlow(std::string_view& name) {
  const char* from = p_;
  char32_t cp = 0;
  if (p_ == end_) return NameResult::kMissing;
  if (Class(*p_) & kNameStart) {
    ++p_;
  } else if (static_cast<unsigned char>(*p_) >= 0x80) {
    const int length = DecodeUtf8(p_, end_, cp);
    // SkipOther decodes the same bytes, fails too and records the UTF-8 fault, so this yields
    // kFault.
    if (length == 0) return SkipOther() ? NameResult::kMissing : NameResult::kFault;
    if (!IsNameStartChar(cp)) return NameResult::kMissing;
    p_ += length;
  } else {
    return NameResult::kMissing;
  }
  for (;;) {
    while (p_ < end_ && (Class(*p_) & kNameChar)) ++p_;
    // An ASCII byte that is no name character ends the name; so does a decoded character outside
    // IsNameChar, with p_ left before it.
    if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x80) break;
    const int length = DecodeUtf8(p_, end_, cp);
    if (length == 0) return SkipOther() ? NameResult::kMissing : NameResult::kFault;
    if (!IsNameChar(cp)) break;
    p_ += length;
  }
  name = std::string_view(from, static_cast<size_t>(p_ - from));
  return NameResult::kOk;
}

bool XmlCursor::Reference(std::string& out) {
  const char* amp = p_++;
  if (p_ < end_ && *p_ == '#') return CharReference(amp, out);
  std::string_view name;
  switch (ReadName(name)) {
    case NameResult::kFault:
      return false;
    case NameResult::kMissing:
      return Fail(amp, "& の後に参照の名前がありません (文字の & は &amp; と書きます)");
    case NameResult::kOk:
      break;
  }
  if (p_ == end_ || *p_ != ';') return Fail(amp, "参照 &", name, " が ; で終わっていません");
  ++p_;
  if (name == "lt") {
    out += '<';
  } else if (name == "gt") {
    out += '>';
  } else if (name == "amp") {
    out += '&';
  } else if (name == "apos") {
    out += '\'';
  } else if (name == "quot") {
    out += '"';
  } else if (entities_.count(name)) {
    return Fail(amp, "実体参照 &", name, "; には対応していません");
  } else {
    return Fail(amp, "実体 ", name, " が定義されていません");
  }
  return true;
}

bool XmlCursor::CharReference(const char* amp, std::string& out) {
  ++p_;
  const bool hex = p_ < end_ && *p_ == 'x';
  if (hex) ++p_;
  uint32_t value = 0;
  const char* digits = p_;
  for (; p_ < end_; ++p_) {
    const char c = *p_;
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    // Saturate: any number this large is out of range anyway.
    value = std::min<uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
  }
  // Only a lowercase x marks hex, so &#X41; stops with no digits read and fails here.
  if (p_ == digits || p_ == end_ || *p_ != ';') return Fail(amp, "文字参照が正しくありません");
  ++p_;
  if (!IsXmlChar(value)) {
    return Fail(amp, "文字参照 ", std::string_view(amp, static_cast<size_t>(p_ - amp)), " は XML で使えない文字を指しています");
  }
  AppendUtf8(out, value);
  return true;
}

bool XmlCursor::Literal(std::string_view& content) {
  if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) return Fail(p_, "引用符で囲まれた値が必要です");
  const char* quote = p_++;
  for (;;) {
    // Advance stops at either kind of quote; one that does not match the opening quote is stepped
    // over and the scan goes on.
    if (!Advance(kQuote)) return false;
    if (p_ == end_) return Fail(quote, "引用符が閉じられていません");
    if (*p_++ == *quote) break;
  }
  content = std::string_view(quote + 1, static_cast<size_t>(p_ - 1 - (quote + 1)));
  return true;
}

bool XmlCursor::Comment() {
  const char* begin = p_;
  p_ += 4;
  for (;;) {
    if (!Advance(kDash)) return false;
    if (p_ == end_) return Fail(begin, "コメントが閉じられていません");
    // A single dash is content; a double dash must end the comment, so "--->" fails as well.
    if (end_ - p_ >= 2 && p_[1] == '-') {
      if (end_ - p_ >= 3 && p_[2] == '>') {
        p_ += 3;
        return true;
      }
      return Fail(p_, "コメントの中に -- は使えません");
    }
    ++p_;
  }
}
