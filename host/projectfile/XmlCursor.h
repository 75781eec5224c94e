#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

#include "host/projectfile/Room.h"
#include "host/projectfile/XmlCharacters.h"
#include "host/projectfile/XmlScanner.h"

// A place in the text being scanned and what every part of the scan reads there: white
// space, checked characters, names, references and quoted literals, and comments; a
// fault is set with its place and reason. The prolog's, the DTD's and the elements'
// scanners build on it.
class XmlCursor {
 public:
  XmlCursor(std::string_view text, XmlFault& fault)
      : begin_(text.data()), end_(text.data() + text.size()), p_(begin_), fault_(fault) {}
  XmlCursor(const XmlCursor&) = delete;
  XmlCursor& operator=(const XmlCursor&) = delete;

 protected:
  enum class NameResult { kOk, kFault, kMissing };

  // Sets the fault at at and answers false. Kept out of the scanning loops; names are
  // shown shortened.
  [[gnu::cold]] [[gnu::noinline]] bool Fail(const char* at, std::string_view text, std::string_view name = {},
                                            std::string_view more = {}, std::string_view name2 = {},
                                            std::string_view rest = {});
  size_t Offset(const char* at) const { return static_cast<size_t>(at - begin_); }
  bool At(std::string_view s) const {
    return static_cast<size_t>(end_ - p_) >= s.size() && std::string_view(p_, s.size()) == s;
  }
  bool SkipSpace() {
    const char* from = p_;
    while (p_ < end_ && (xmlscan::Class(*p_) & xmlscan::kSpace)) ++p_;
    return p_ != from;
  }

  // Moves over characters until a byte of the classes stop, checking every non-ASCII
  // character and refusing the controls XML forbids.
  bool Advance(uint16_t stop);
  // At a byte >= 0x80 or a forbidden control: moves past a character XML allows, or fails.
  bool SkipOther();
  NameResult ReadName(std::string_view& name);
  // A name that must come here; a missing one fails with the message, where reading stopped.
  bool RequireName(std::string_view& name, std::string_view text, std::string_view element = {},
                   std::string_view rest = {});
  // At '&': appends what the reference stands for.
  bool Reference(std::string& out);
  // At '#' after the '&' at amp.
  bool CharReference(const char* amp, std::string& out);
  // A quoted literal; content is what lies between the quotes.
  bool Literal(std::string_view& content);
  // At "<!--": moves past the comment.
  bool Comment();

  const char* const begin_;
  const char* const end_;
  const char* p_;
  XmlFault& fault_;
  // Declared general entities: a reference to one is refused with its own message.
  std::unordered_set<std::string_view> entities_;

 private:
  NameResult ReadNameSlow(std::string_view& name);
};

inline bool XmlCursor::Advance(uint16_t stop) {
  using namespace xmlscan;
  stop |= kOther;
  for (;;) {
    const char* const p = Find(p_, end_, stop);
    p_ = p;
    if (p == end_ || !(Class(*p) & kOther)) return true;
    if (!SkipOther()) return false;
  }
}

// The usual all-ASCII name without leaving the caller; the rest in ReadNameSlow.
inline XmlCursor::NameResult XmlCursor::ReadName(std::string_view& name) {
  using namespace xmlscan;
  const char* p = p_;
  const char* const end = end_;
  if (p < end && (Class(*p) & kNameStart)) {
    p = Find(p + 1, end, kNameEnd);
    if (p == end || static_cast<unsigned char>(*p) < 0x80) {
      name = std::string_view(p_, static_cast<size_t>(p - p_));
      p_ = p;
      return NameResult::kOk;
    }
  }
  return ReadNameSlow(name);
}

inline bool XmlCursor::RequireName(std::string_view& name, std::string_view text, std::string_view element,
                                   std::string_view rest) {
  switch (ReadName(name)) {
    case NameResult::kOk:
      return true;
    case NameResult::kMissing:
      return Fail(p_, text, element, rest);
    case NameResult::kFault:
      break;
  }
  return false;
}
