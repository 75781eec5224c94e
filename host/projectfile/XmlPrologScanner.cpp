/*
 * Checks processing instructions and the XML declaration for form only, reporting nothing.
 * ProcessingInstruction reads the target name and passes a lowercase "xml" target at start_ (the
 * first byte after any byte order mark) on to XmlDeclaration. XmlDeclaration reads each
 * pseudo-attribute through DeclarationValue and records standalone="yes" in standalone_.
 */
#include "host/projectfile/XmlPrologScanner.h"

using namespace xmlscan;

bool XmlPrologScanner::ProcessingInstruction() {
  const char* begin = p_;
  p_ += 2;
  std::string_view target;
  if (!RequireName(target, "<? の後の処理命令名が正しくありません")) return false;
  // ORing 0x20 folds ASCII case, so "XML" and "Xml" match here too; only the lowercase spelling
  // can be a declaration, and the other spellings are refused as reserved.
  if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l') {
    if (target == "xml") {
      if (begin == start_) return XmlDeclaration();
      return Fail(begin, "XML 宣言は文書の先頭にしか置けません");
    }
    return Fail(target.data(), "処理命令名 ", target, " は使えません");
  }
  if (At("?>")) {
    p_ += 2;
    return true;
  }
  if (!SkipSpace()) return Fail(p_, "処理命令名 ", target, " の後に空白が必要です");
  for (;;) {
    if (!Advance(kQuestion)) return false;
    if (p_ == end_) return Fail(begin, "処理命令が閉じられていません");
    // The byte Advance stopped at is stepped over; unless '>' follows it, that byte was part of
    // the instruction's text and scanning resumes.
    if (++p_ < end_ && *p_ == '>') {
      ++p_;
      return true;
    }
  }
}

bool XmlPrologScanner::XmlDeclaration() {
  auto keyword = [this](std::string_view word) {
    if (!At(word)) return false;
    p_ += word.size();
    return true;
  };
  const bool spaced = SkipSpace();
  if (!spaced || !keyword("version")) return Fail(p_, "XML 宣言に version がありません");
  std::string_view value;
  if (!DeclarationValue("version", value)) return false;
  // "1.0" and "1.10" pass; "1." and "1.x" fail.
  bool number = value.size() > 2 && value.substr(0, 2) == "1.";
  for (size_t i = 2; number && i < value.size(); ++i) number = value[i] >= '0' && value[i] <= '9';
  if (!number) return Fail(value.data(), "XML 宣言の version が正しくありません");

  if (SkipSpace() && keyword("encoding")) {
    if (!DeclarationValue("encoding", value)) return false;
    bool name = !value.empty() && (Class(value[0]) & kNameStart) && value[0] != ':' && value[0] != '_';
    for (size_t i = 1; name && i < value.size(); ++i) name = (Class(value[i]) & kNameChar) || value[i] == '_';
    if (!name) return Fail(value.data(), "XML 宣言の encoding が正しくありません");
    SkipSpace();
  }
  // White space in the byte before p_ stands for the space that standalone needs, whichever
  // SkipSpace consumed it; right after a closing quote standalone is not taken, and the "?>" check
  // below fails.
  if (p_ > begin_ && (Class(p_[-1]) & kSpace) && keyword("standalone")) {
    if (!DeclarationValue("standalone", value)) return false;
    if (value != "yes" && value != "no") return Fail(value.data(), "XML 宣言の standalone は yes か no です");
    standalone_ = value == "yes";
    SkipSpace();
  }
  if (!At("?>")) return Fail(p_, "XML 宣言が正しくありません (version, encoding, standalone の順に書き ?> で閉じます)");
  p_ += 2;
  return true;
}

bool XmlPrologScanner::DeclarationValue(std::string_view what, std::string_view& value) {
  SkipSpace();
  if (p_ == end_ || *p_ != '=') return Fail(p_, "XML 宣言の ", what, " の後に = がありません");
  ++p_;
  SkipSpace();
  if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) {
    return Fail(p_, "XML 宣言の ", what, " の値が引用符で囲まれていません");
  }
  const char quote = *p_++;
  // An empty value passes here; each caller judges it.
  const char* from = p_;
  while (p_ < end_ && ((Class(*p_) & kNameChar) || *p_ == '_') && *p_ != ':') ++p_;
  if (p_ == end_ || *p_ != quote) return Fail(p_, "XML 宣言の ", what, " の値が正しくありません");
  value = std::string_view(from, static_cast<size_t>(p_ - from));
  ++p_;
  return true;
}
