/*
 * Checks the DOCTYPE. Doctype rejects a second one or one after the root, reads the name and an
 * optional external ID, then hands the bracketed subset to InternalSubset, which dispatches on the
 * markup at the cursor until ']'. Each entity and notation declaration records its start in
 * declaration_ so Refuse can point at it, and ends with DeclarationEnd. Declared names go into
 * entities_ or parameterEntities_ as views into the scanned text, so that text must outlive the
 * scanner; Reference later refuses the general ones.
 */
#include "host/projectfile/XmlDtdScanner.h"

using namespace xmlscan;

bool XmlDtdScanner::Doctype() {
  const char* begin = p_;
  if (rootSeen_) return Fail(begin, "DOCTYPE はルート要素の前にしか置けません");
  if (doctypeSeen_) return Fail(begin, "DOCTYPE が2つあります");
  doctypeSeen_ = true;
  // Nine bytes: "<!DOCTYPE".
  p_ += 9;
  if (!SkipSpace()) return Fail(p_, "DOCTYPE の後に空白が必要です");
  std::string_view name;
  if (!RequireName(name, "DOCTYPE の文書型名が正しくありません")) return false;
  // The space is consumed even without an external ID, so an internal subset may follow it.
  if (SkipSpace() && (At("SYSTEM") || At("PUBLIC"))) {
    if (!ExternalId(false)) return false;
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

bool XmlDtdScanner::InternalSubset(const char* doctype) {
  for (;;) {
    SkipSpace();
    if (p_ == end_) return Fail(doctype, "DOCTYPE が閉じられていません");
    bool ok;
    if (*p_ == ']') {
      ++p_;
      return true;
    } else if (*p_ == '%') {
      ok = ParameterEntityReference();
    } else if (At("<!--")) {
      ok = Comment();
    } else if (At("<?")) {
      ok = ProcessingInstruction();
    } else if (At("<!ENTITY")) {
      ok = EntityDeclaration();
    } else if (At("<!ELEMENT")) {
      ok = ElementDeclaration();
    } else if (At("<!ATTLIST")) {
      ok = AttlistDeclaration();
    } else if (At("<!NOTATION")) {
      ok = NotationDeclaration();
    } else {
      return Fail(p_, "DOCTYPE の内部サブセットに正しくない記述があります");
    }
    if (!ok) return false;
  }
}

// Between declarations. Never expanded: what the entity holds is not read.
bool XmlDtdScanner::ParameterEntityReference() {
  const char* percent = p_++;
  std::string_view name;
  const NameResult result = ReadName(name);
  if (result == NameResult::kFault) return false;
  if (result == NameResult::kMissing || p_ == end_ || *p_ != ';') {
    return Fail(percent, "パラメータ実体参照が正しくありません");
  }
  ++p_;
  // A standalone document must declare every entity it refers to in the internal subset.
  if (standalone_ && !parameterEntities_.count(name)) {
    return Fail(percent, "パラメータ実体 %", name, "; が定義されていません (standalone=\"yes\" の文書です)");
  }
  return true;
}

bool XmlDtdScanner::EntityDeclaration() {
  declaration_ = p_;
  p_ += 8;
  if (!SpaceAfter("<!ENTITY ")) return false;
  bool parameter = false;
  if (p_ < end_ && *p_ == '%') {
    ++p_;
    if (!SpaceAfter("<!ENTITY % ")) return false;
    parameter = true;
  }
  std::string_view name;
  if (!DeclName(name, "実体名が正しくありません") || !SpaceAfter("実体名 ", name, " ")) return false;
  (parameter ? parameterEntities_ : entities_).insert(name);
  if (p_ < end_ && (*p_ == '"' || *p_ == '\'')) {
    if (!EntityValue(name)) return false;
  } else if (At("SYSTEM") || At("PUBLIC")) {
    if (!ExternalId(false)) return false;
    // NDATA needs the space before it, so "SYSTEM 'x'NDATA n" fails; without NDATA, any space is
    // left for DeclarationEnd.
    const bool spaced = SkipSpace();
    if (At("NDATA")) {
      if (parameter) return Fail(p_, "パラメータ実体に NDATA は使えません");
      if (!spaced) return Fail(p_, "NDATA の前に空白が必要です");
      p_ += 5;
      std::string_view notation;
      if (!SpaceAfter("NDATA ") || !DeclName(notation, "NDATA の後の記法名が正しくありません")) return false;
    }
  } else {
    return Refuse(p_, "実体 ", name, " の値が正しくありません (引用符で囲まれた値か SYSTEM, PUBLIC です)");
  }
  return DeclarationEnd();
}

bool XmlDtdScanner::EntityValue(std::string_view name) {
  std::string_view content;
  if (!Literal(content)) return false;
  // The value is never expanded, but what it says must still be well-formed.
  const char* after = p_;
  // The literal's content is walked in place by moving p_ into it, so ReadName, CharReference and
  // Fail work on the same text; p_ goes back to just after the closing quote at the end.
  p_ = content.data();
  const char* const valueEnd = p_ + content.size();
  while (p_ < valueEnd) {
    if (*p_ == '%') return Fail(p_, "内部サブセットの宣言の中ではパラメータ実体を参照できません");
    if (*p_ != '&') {
      ++p_;
      continue;
    }
    const char* amp = p_++;
    // The expansion goes to scratch_ and is dropped; only the reference's form is checked. The
    // closing quote is neither a digit nor ';', so the read stops inside the value.
    if (p_ < valueEnd && *p_ == '#') {
      scratch_.clear();
      if (!CharReference(amp, scratch_)) return false;
      continue;
    }
    std::string_view referenced;
    const NameResult result = ReadName(referenced);
    if (result == NameResult::kFault) return false;
    // An undeclared name passes here; only the shape &name; is required.
    if (result == NameResult::kMissing || p_ >= valueEnd || *p_ != ';') {
      return Fail(amp, "実体 ", name, " の値の中の & が参照になっていません");
    }
    ++p_;
  }
  p_ = after;
  return true;
}

bool XmlDtdScanner::NotationDeclaration() {
  declaration_ = p_;
  p_ += 10;
  std::string_view name;
  if (!SpaceAfter("<!NOTATION ") || !DeclName(name, "<!NOTATION の記法名が正しくありません") ||
      !SpaceAfter("<!NOTATION ", name, " ")) {
    return false;
  }
  if (!At("SYSTEM") && !At("PUBLIC")) return Refuse(p_, "記法 ", name, " には SYSTEM か PUBLIC が必要です");
  return ExternalId(true) && DeclarationEnd();
}

bool XmlDtdScanner::ExternalId(bool systemOptional) {
  const bool isPublic = At("PUBLIC");
  // "SYSTEM" and "PUBLIC" are both six bytes long.
  p_ += 6;
  if (!SkipSpace()) return Fail(p_, "SYSTEM や PUBLIC の後に空白が必要です");
  std::string_view content;
  if (isPublic) {
    if (!Literal(content)) return false;
    for (const char& c : content) {
      // The fault points at the offending character inside the literal.
      if (!IsPubidChar(c)) return Fail(&c, "公開識別子に使えない文字があります");
    }
    const bool spaced = SkipSpace();
    // For a notation, PUBLIC with no quote after it is complete; the spaces it consumed are fine
    // before DeclarationEnd.
    if (systemOptional && (p_ == end_ || (*p_ != '"' && *p_ != '\''))) return true;
    if (!spaced) return Fail(p_, "公開識別子の後に空白とシステム識別子が必要です");
  }
  return Literal(content);
}
