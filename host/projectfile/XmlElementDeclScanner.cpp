/*
 * Checks <!ELEMENT and <!ATTLIST declarations against XML 1.0's grammar and supplies the helpers
 * that every declaration uses. Their generic complaints go through Refuse. When the text at the
 * fault is a parameter entity reference, a comment, a stray '<' or the end of the text, Refuse
 * reports that instead, so declaration_ must hold the declaration's start before any helper runs.
 * Content models are read without recursion, with groups_ as a stack of each open group's
 * separator; names are read but not stored.
 */
#include "host/projectfile/XmlElementDeclScanner.h"

#include <algorithm>
#include <array>
#include <string>

using namespace xmlscan;

namespace {
constexpr std::string_view kDefaultHint = " の既定値が正しくありません (#REQUIRED, #IMPLIED, #FIXED か引用符で囲まれた値です)";
}

bool XmlElementDeclScanner::Refuse(const char* at, std::string_view text, std::string_view name,
                                   std::string_view rest) {
  const std::string_view here(at, static_cast<size_t>(end_ - at));
  // With nothing left, the fault points at where the declaration began, not at the end of the
  // text.
  if (here.empty()) return Fail(declaration_, "宣言が閉じられていません");
  if (here.front() == '%') return Fail(at, "内部サブセットの宣言の中ではパラメータ実体を参照できません");
  // Checked before the lone '<' so that "<!--" gets the comment message.
  if (here.starts_with("--") || here.starts_with("<!--")) return Fail(at, "宣言の中にはコメントを書けません");
  if (here.front() == '<') return Fail(at, "宣言の中に < があります");
  return Fail(at, text, name, rest);
}

bool XmlElementDeclScanner::SpaceAfter(std::string_view text, std::string_view name, std::string_view rest) {
  if (SkipSpace()) return true;
  // Messages are built as text, name, rest, so the note about the missing space goes after rest.
  return Refuse(p_, text, name, std::string(rest) + "の後に空白が必要です");
}

bool XmlElementDeclScanner::DeclName(std::string_view& name, std::string_view text, std::string_view element,
                                     std::string_view rest) {
  switch (ReadName(name)) {
    case NameResult::kOk:
      return true;
    case NameResult::kMissing:
      return Refuse(p_, text, element, rest);
    case NameResult::kFault:
      break;
  }
  return false;
}

bool XmlElementDeclScanner::DeclarationEnd() {
  SkipSpace();
  if (p_ < end_ && *p_ == '>') {
    ++p_;
    return true;
  }
  return Refuse(p_, "宣言が > で閉じられていません");
}

bool XmlElementDeclScanner::ElementDeclaration() {
  declaration_ = p_;
  p_ += 9;
  std::string_view name;
  if (!SpaceAfter("<!ELEMENT ") || !DeclName(name, "<!ELEMENT の要素名が正しくありません") ||
      !SpaceAfter("<!ELEMENT ", name, " ")) {
    return false;
  }
  if (p_ < end_ && *p_ == '(') {
    if (!ContentModel()) return false;
  } else {
    const char* at = p_;
    std::string_view word;
    const NameResult result = ReadName(word);
    if (result == NameResult::kFault) return false;
    // The word is read as a whole name, so "EMPTYX" or "any" is refused.
    if (result == NameResult::kMissing || (word != "EMPTY" && word != "ANY")) {
      return Refuse(at, "要素 ", name, " の内容モデルが正しくありません (EMPTY, ANY か ( で始まります)");
    }
  }
  return DeclarationEnd();
}

bool XmlElementDeclScanner::ContentModel() {
  ++p_;
  SkipSpace();
  if (At("#PCDATA")) return MixedContent();
  // One entry per open parenthesis; it stays 0 until the group's first separator fixes it to '|'
  // or ','.
  groups_.assign(1, 0);
  for (;;) {
    // A particle: a group opens, or a name with its occurrence.
    SkipSpace();
    // Trace of (a,(b|c)*): a sets the outer entry to ','; the inner '(' pushes 0 and b sets it to
    // '|'; after c, ')' and '*' pop it; the last ')' empties the stack and ends the model.
    if (p_ < end_ && *p_ == '(') {
      groups_.push_back(0);
      ++p_;
      continue;
    }
    // Catches #PCDATA after any '(' but the outermost and after a separator; without this,
    // DeclName would only report a missing name at '#'.
    if (At("#PCDATA")) return Fail(p_, "#PCDATA は内容モデルの先頭にしか置けません");
    std::string_view name;
    if (!DeclName(name, "内容モデルに要素名か ( が必要です")) return false;
    Occurrence();
    // Closing parentheses up to the separator before the next particle.
    for (;;) {
      SkipSpace();
      if (p_ < end_ && *p_ == ')') {
        ++p_;
        // The outermost group takes an occurrence too, as in (a|b)*.
        Occurrence();
        groups_.pop_back();
        if (groups_.empty()) return true;
        continue;
      }
      if (p_ < end_ && (*p_ == '|' || *p_ == ',')) {
        char& separator = groups_.back();
        if (separator != 0 && separator != *p_) return Fail(p_, "内容モデルの同じかっこの中に | と , は混ぜられません");
        separator = *p_++;
        break;
      }
      return Refuse(p_, "内容モデルに | か , か ) が必要です");
    }
  }
}

bool XmlElementDeclScanner::MixedContent() {
  // Seven bytes: "#PCDATA". (#PCDATA) may end with or without '*', but (#PCDATA|a) must end with
  // ")*".
  p_ += 7;
  bool names = false;
  for (;;) {
    SkipSpace();
    if (p_ < end_ && *p_ == ')') {
      ++p_;
      if (p_ < end_ && *p_ == '*') {
        ++p_;
        return true;
      }
      if (names) return Refuse(p_, "#PCDATA と要素名を並べた内容モデルは )* で閉じます");
      return true;
    }
    if (p_ == end_ || *p_ != '|') return Refuse(p_, "#PCDATA の後に | か ) が必要です");
    ++p_;
    SkipSpace();
    std::string_view name;
    if (!DeclName(name, "内容モデルの | の後に要素名が必要です")) return false;
    names = true;
  }
}

void XmlElementDeclScanner::Occurrence() {
  if (p_ < end_ && (*p_ == '?' || *p_ == '*' || *p_ == '+')) ++p_;
}

bool XmlElementDeclScanner::AttlistDeclaration() {
  declaration_ = p_;
  p_ += 9;
  std::string_view element;
  if (!SpaceAfter("<!ATTLIST ") || !DeclName(element, "<!ATTLIST の要素名が正しくありません")) return false;
  for (;;) {
    // Each attribute definition needs white space before it; '>' may follow directly.
    const bool spaced = SkipSpace();
    if (p_ < end_ && *p_ == '>') {
      ++p_;
      return true;
    }
    std::string_view name;
    const NameResult result = ReadName(name);
    if (result == NameResult::kFault) return false;
    if (result == NameResult::kMissing) {
      // With no space before it, nothing here can start a definition, so the declaration is
      // reported as unclosed.
      return spaced ? Refuse(p_, "<!ATTLIST ", element, " の属性名が正しくありません")
                    : Refuse(p_, "宣言が > で閉じられていません");
    }
    // For example, a quoted default followed at once by a name, as in "'v'b CDATA #IMPLIED", fails
    // at b.
    if (!spaced) return Fail(name.data(), "<!ATTLIST ", element, " の属性定義の前に空白が必要です");
    if (!SpaceAfter("属性 ", name, " ") || !AttributeType(name) || !SpaceAfter("属性 ", name, " の型") ||
        !DefaultDeclaration(name)) {
      return false;
    }
  }
}

bool XmlElementDeclScanner::AttributeType(std::string_view attribute) {
  if (p_ < end_ && *p_ == '(') return Enumeration(attribute, true);
  const char* at = p_;
  std::string_view type;
  const NameResult result = ReadName(type);
  if (result == NameResult::kFault) return false;
  if (result == NameResult::kOk && type == "NOTATION") {
    if (!SpaceAfter("NOTATION ")) return false;
    if (p_ == end_ || *p_ != '(') return Refuse(p_, "NOTATION の後に ( が必要です");
    return Enumeration(attribute, false);
  }
  static constexpr std::array<std::string_view, 8> kTypes = {"CDATA",  "ID",       "IDREF",   "IDREFS",
                                                             "ENTITY", "ENTITIES", "NMTOKEN", "NMTOKENS"};
  if (result == NameResult::kOk && std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end()) return true;
  // Anything else, including a missing word, is refused where the type began.
  return Refuse(at, "属性 ", attribute, " の型が正しくありません");
}

bool XmlElementDeclScanner::Enumeration(std::string_view attribute, bool tokens) {
  ++p_;
  for (;;) {
    SkipSpace();
    std::string_view value;
    // A plain enumeration lists Nmtokens, which may begin with a digit, as in (1|2); a NOTATION
    // list takes names.
    const NameResult result = tokens ? ReadNmtoken(value) : ReadName(value);
    if (result == NameResult::kFault) return false;
    if (result == NameResult::kMissing) return Refuse(p_, "属性 ", attribute, " の列挙する値が正しくありません");
    SkipSpace();
    if (p_ < end_ && *p_ == ')') {
      ++p_;
      return true;
    }
    if (p_ == end_ || *p_ != '|') return Refuse(p_, "属性 ", attribute, " の列挙に | か ) が必要です");
    ++p_;
  }
}

bool XmlElementDeclScanner::DefaultDeclaration(std::string_view attribute) {
  if (p_ < end_ && *p_ == '#') {
    // at keeps the '#', so a fault after a misspelt keyword points at it.
    const char* at = p_++;
    std::string_view word;
    const NameResult result = ReadName(word);
    if (result == NameResult::kFault) return false;
    if (result == NameResult::kOk && (word == "REQUIRED" || word == "IMPLIED")) return true;
    if (result == NameResult::kMissing || word != "FIXED") return Refuse(at, "属性 ", attribute, kDefaultHint);
    // #FIXED must be followed by space and then the quoted value read below.
    if (!SpaceAfter("#FIXED ")) return false;
  }
  if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) return Refuse(p_, "属性 ", attribute, kDefaultHint);
  return DefaultValue(attribute);
}

bool XmlElementDeclScanner::DefaultValue(std::string_view attribute) {
  const char* quote = p_++;
  for (;;) {
    // kValue also stops at tab, LF and CR; in a default, the else branch steps over them like the
    // other kind of quote.
    if (!Advance(kValue)) return false;
    if (p_ == end_) return Fail(quote, "属性 ", attribute, " の既定値が閉じられていません");
    const char c = *p_;
    if (c == *quote) {
      ++p_;
      return true;
    }
    if (c == '<') return Fail(p_, "属性 ", attribute, " の既定値に < は使えません (&lt; と書きます)");
    if (c == '&') {
      // A general entity must be declared before the default that names it; the host
      // expands none, so a declared one is refused as in a start tag.
      scratch_.clear();
      if (!Reference(scratch_)) return false;
    } else {
      ++p_;  // the other quote, or white space
    }
  }
}

XmlCursor::NameResult XmlElementDeclScanner::ReadNmtoken(std::string_view& token) {
  // Works like ReadNameSlow without the start-character rule: a token may begin with any name
  // character, and an empty one is kMissing.
  const char* from = p_;
  for (;;) {
    while (p_ < end_ && (Class(*p_) & kNameChar)) ++p_;
    if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x80) break;
    char32_t cp = 0;
    const int length = DecodeUtf8(p_, end_, cp);
    // SkipOther decodes the same bytes, records the UTF-8 fault and fails, so this yields kFault.
    if (length == 0) return SkipOther() ? NameResult::kMissing : NameResult::kFault;
    if (!IsNameChar(cp)) break;
    p_ += length;
  }
  if (p_ == from) return NameResult::kMissing;
  token = std::string_view(from, static_cast<size_t>(p_ - from));
  return NameResult::kOk;
}
