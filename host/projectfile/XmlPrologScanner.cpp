#include "host/projectfile/XmlPrologScanner.h"

using namespace xmlscan;

bool XmlPrologScanner::ProcessingInstruction() {
  const char* begin = p_;
  p_ += 2;
  std::string_view target;
  if (!RequireName(target, "<? の後の処理命令名が正しくありません")) return false;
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
  if (p_ > begin_ && (Class(p_[-1]) & kSpace) && keyword("standalone")) {
    if (!DeclarationValue("standalone", value)) return false;
    if (value != "yes" && value != "no") return Fail(value.data(), "XML 宣言の standalone は yes か no です");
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
  const char* from = p_;
  while (p_ < end_ && ((Class(*p_) & kNameChar) || *p_ == '_') && *p_ != ':') ++p_;
  if (p_ == end_ || *p_ != quote) return Fail(p_, "XML 宣言の ", what, " の値が正しくありません");
  value = std::string_view(from, static_cast<size_t>(p_ - from));
  ++p_;
  return true;
}

bool XmlPrologScanner::Doctype() {
  const char* begin = p_;
  if (rootSeen_) return Fail(begin, "DOCTYPE はルート要素の前にしか置けません");
  if (doctypeSeen_) return Fail(begin, "DOCTYPE が2つあります");
  doctypeSeen_ = true;
  p_ += 9;
  if (!SkipSpace()) return Fail(p_, "DOCTYPE の後に空白が必要です");
  std::string_view name;
  if (!RequireName(name, "DOCTYPE の文書型名が正しくありません")) return false;
  if (SkipSpace() && (At("SYSTEM") || At("PUBLIC"))) {
    if (!ExternalId()) return false;
    SkipSpace();
  }
  if (p_ < end_ && *p_ == '[') {
    ++p_;
    if (!InternalSubset(begin)) return false;
    SkipSpace();
  }
  if (p_ == end_) return Fail(begin, "DOCTYPE が閉じられていません");
  if (*p_ != '>') return Fail(p_, "DOCTYPE が正しくありません");
  ++p_;
  return true;
}

bool XmlPrologScanner::InternalSubset(const char* doctype) {
  for (;;) {
    SkipSpace();
    if (p_ == end_) return Fail(doctype, "DOCTYPE が閉じられていません");
    bool ok;
    if (*p_ == ']') {
      ++p_;
      return true;
    } else if (*p_ == '%') {
      const char* percent = p_++;
      std::string_view name;
      const NameResult result = ReadName(name);
      if (result == NameResult::kFault) return false;
      ok = result == NameResult::kOk && p_ < end_ && *p_ == ';';
      if (!ok) return Fail(percent, "パラメータ実体参照が正しくありません");
      ++p_;
    } else if (At("<!--")) {
      ok = Comment();
    } else if (At("<?")) {
      ok = ProcessingInstruction();
    } else if (At("<!ENTITY")) {
      ok = EntityDeclaration();
    } else if (At("<!ELEMENT") || At("<!ATTLIST") || At("<!NOTATION")) {
      const char* declaration = p_;
      p_ += 2;
      while (p_ < end_ && (Class(*p_) & kNameStart)) ++p_;
      if (!SkipSpace()) return Fail(p_, "宣言の名前の後に空白が必要です");
      ok = DeclarationRest(declaration);
    } else {
      return Fail(p_, "DOCTYPE の内部サブセットに正しくない記述があります");
    }
    if (!ok) return false;
  }
}

bool XmlPrologScanner::EntityDeclaration() {
  const char* declaration = p_;
  p_ += 8;
  if (!SkipSpace()) return Fail(p_, "<!ENTITY の後に空白が必要です");
  bool parameter = false;
  if (p_ < end_ && *p_ == '%') {
    ++p_;
    if (!SkipSpace()) return Fail(p_, "<!ENTITY % の後に空白が必要です");
    parameter = true;
  }
  std::string_view name;
  if (!RequireName(name, "実体名が正しくありません")) return false;
  if (!SkipSpace()) return Fail(p_, "実体名 ", name, " の後に空白が必要です");
  if (!parameter) entities_.insert(name);
  if (At("SYSTEM") || At("PUBLIC")) return ExternalId() && DeclarationRest(declaration);

  std::string_view content;
  if (!Literal(content)) return false;
  // The value is never expanded, but what it says must still be well-formed.
  const char* after = p_;
  p_ = content.data();
  const char* const valueEnd = p_ + content.size();
  while (p_ < valueEnd) {
    if (*p_ == '%') return Fail(p_, "内部サブセットの宣言の中ではパラメータ実体を参照できません");
    if (*p_ != '&') {
      ++p_;
      continue;
    }
    const char* amp = p_++;
    if (p_ < valueEnd && *p_ == '#') {
      scratch_.clear();
      if (!CharReference(amp, scratch_)) return false;
      continue;
    }
    std::string_view referenced;
    const NameResult result = ReadName(referenced);
    if (result == NameResult::kFault) return false;
    if (result == NameResult::kMissing || p_ >= valueEnd || *p_ != ';') {
      return Fail(amp, "実体 ", name, " の値の中の & が参照になっていません");
    }
    ++p_;
  }
  p_ = after;
  return DeclarationRest(declaration);
}

bool XmlPrologScanner::DeclarationRest(const char* declaration) {
  for (;;) {
    if (!Advance(kDecl)) return false;
    if (p_ == end_) return Fail(declaration, "宣言が閉じられていません");
    if (*p_ == '>') {
      ++p_;
      return true;
    }
    if (*p_ == '<') return Fail(p_, "宣言の中に < があります");
    std::string_view content;
    if (!Literal(content)) return false;
  }
}

bool XmlPrologScanner::ExternalId() {
  const bool isPublic = At("PUBLIC");
  p_ += 6;
  if (!SkipSpace()) return Fail(p_, "SYSTEM や PUBLIC の後に空白が必要です");
  std::string_view content;
  if (isPublic) {
    if (!Literal(content)) return false;
    for (const char& c : content) {
      if (!IsPubidChar(c)) return Fail(&c, "公開識別子に使えない文字があります");
    }
    if (!SkipSpace()) return Fail(p_, "公開識別子の後に空白とシステム識別子が必要です");
  }
  return Literal(content);
}
