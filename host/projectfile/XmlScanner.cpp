/*
 * Scans a whole document once and reports its elements and character data to an XmlHandler in
 * document order. Run dispatches on the byte after each '<' to the tag, text and CDATA readers
 * here, or to the checks inherited from the prolog and DTD scanners, and keeps the open elements
 * on the open_ stack rather than recursing. Text and attribute values go out as views into the
 * input until a reference or line end must be rewritten; from then on they are built in text_ or
 * values_, buffers reused from tag to tag.
 */
#include "host/projectfile/XmlScanner.h"

#include <unordered_set>
#include <utility>

#include "host/projectfile/XmlDtdScanner.h"

using namespace xmlscan;

namespace {

// Sets fault's line and column, counted from from.
void Locate(std::string_view text, size_t from, XmlFault& fault) {
  int line = 1, column = 1;
  for (size_t i = from; i < fault.offset && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || (c == '\n' && !(i > from && text[i - 1] == '\r'))) {
      ++line;
      column = 1;
    } else if (c != '\n' && (c & 0xC0) != 0x80) {
      ++column;
    }
  }
  fault.line = line;
  fault.column = column;
}

// The document: its elements with their attributes, character data and CDATA sections,
// reported to the handler, and in between what the prolog's and the DTD's scanners check.
class DocumentScanner : public XmlDtdScanner {
 public:
  DocumentScanner(std::string_view text, XmlHandler& handler, XmlFault& fault)
      : XmlDtdScanner(text, fault), handler_(handler) {}

  bool Run();
  const char* DocumentStart() const { return start_; }

 private:
  bool Outside();
  bool Content();
  bool StartTag();
  [[gnu::noinline]] bool Attributes(const char* tagBegin, std::string_view name, bool& selfClosing);
  bool AttributeValue(std::string_view element, std::string_view name);
  bool IsDuplicate(std::string_view name);
  bool EndTag();
  [[gnu::noinline]] bool EndTagSlow();
  bool CData();

  XmlHandler& handler_;
  bool rootDone_ = false;

  struct Open {
    size_t offset, length;
  };
  struct Decoded {
    size_t attribute, offset, length;
  };
  std::vector<Open> open_;  // the open elements' names, innermost last
  std::vector<XmlAttribute> attributes_;
  std::vector<Decoded> decoded_;  // attribute values that live in values_
  std::string values_;
  std::string text_;
  std::unordered_set<std::string_view> attributeNames_;
};

bool DocumentScanner::Run() {
  // The BOM is skipped before start_ is set, so a declaration right after it still counts as
  // first, and no column is counted for it.
  if (At("\xEF\xBB\xBF")) p_ += 3;
  start_ = p_;
  for (;;) {
    if (!(open_.empty() ? Outside() : Content())) return false;
    if (p_ == end_) break;
    if (end_ - p_ < 2) return Fail(p_, "< の後に何もありません");
    bool ok;
    switch (p_[1]) {
      case '/':
        ok = EndTag();
        break;
      case '?':
        ok = ProcessingInstruction();
        break;
      case '!':
        if (At("<!--")) {
          ok = Comment();
        } else if (At("<![CDATA[")) {
          ok = CData();
        } else if (At("<!DOCTYPE")) {
          ok = Doctype();
        } else {
          ok = Fail(p_, "<! の後が正しくありません");
        }
        break;
      default:
        ok = StartTag();
    }
    if (!ok) return false;
  }
  // The innermost open element is named with the line of its start tag; that line is located into
  // a separate XmlFault so that the fault reported keeps the end of the text as its place.
  if (!open_.empty()) {
    const Open& open = open_.back();
    XmlFault where;
    where.offset = open.offset;
    Locate(std::string_view(begin_, static_cast<size_t>(end_ - begin_)), Offset(start_), where);
    return Fail(end_, "要素 <", std::string_view(begin_ + open.offset, open.length), "> (",
                std::to_string(where.line), " 行目) が閉じられていません");
  }
  if (!rootSeen_) return Fail(end_, "ルート要素がありません");
  return true;
}

// Between the prolog's or the epilog's markup: only white space.
bool DocumentScanner::Outside() {
  SkipSpace();
  if (p_ == end_ || *p_ == '<') return true;
  return Fail(p_, rootDone_ ? "ルート要素の後に文字があります" : "ルート要素の前に文字があります");
}

// Character data up to the next markup, reported as a view into the text unless a
// reference or a CR had to be replaced.
bool DocumentScanner::Content() {
  const char* run = p_;
  bool copied = false;
  for (;;) {
    p_ = FindTextStop(p_, end_);
    if (p_ < end_ && (Class(*p_) & kOther)) {
      if (!SkipOther()) return false;
      continue;
    }
    if (p_ == end_ || *p_ == '<') break;
    const char c = *p_;
    if (c == ']') {
      if (end_ - p_ >= 3 && p_[1] == ']' && p_[2] == '>') return Fail(p_, "文字データの中に ]]> は使えません");
      ++p_;
      continue;
    }
    // On the first replacement text_ is cleared, because it may still hold an earlier run or CDATA
    // section.
    if (!copied) {
      text_.clear();
      copied = true;
    }
    text_.append(run, p_);
    // CR and CR LF both become one LF; any other stop that reaches this point is read as a
    // reference and appended to text_.
    if (c == '\r') {
      text_ += '\n';
      if (++p_ < end_ && *p_ == '\n') ++p_;
    } else if (!Reference(text_)) {
      return false;
    }
    run = p_;
  }
  if (copied) {
    text_.append(run, p_);
    if (!text_.empty()) handler_.Text(text_);
  } else if (p_ != run) {
    handler_.Text(std::string_view(run, static_cast<size_t>(p_ - run)));
  }
  return true;
}

bool DocumentScanner::StartTag() {
  const char* tagBegin = p_;
  if (rootDone_) return Fail(p_, "ルート要素の後に別の要素があります (ルート要素は1つだけです)");
  ++p_;
  std::string_view name;
  if (!RequireName(name, "< の後の要素名が正しくありません")) return false;
  attributes_.clear();
  bool selfClosing = false;
  if (p_ < end_ && *p_ == '>') {
    ++p_;  // most tags have no attributes
  } else if (!Attributes(tagBegin, name, selfClosing)) {
    return false;
  }
  rootSeen_ = true;
  const size_t begin = Offset(tagBegin), end = Offset(p_);
  handler_.StartElement(name, attributes_, begin, end, selfClosing);
  // A self-closing tag is ended at once with the same offsets; when nothing is open it was the
  // root, which is then done.
  if (selfClosing) {
    handler_.EndElement(name, begin, end);
    if (open_.empty()) rootDone_ = true;
  } else {
    // The name is kept as an offset and length into the text and is rebuilt from begin_ when its
    // end tag is matched.
    open_.push_back({Offset(name.data()), name.size()});
  }
  return true;
}

// The rest of a start tag after its name, through its '>'.
bool DocumentScanner::Attributes(const char* tagBegin, std::string_view name, bool& selfClosing) {
  decoded_.clear();
  values_.clear();
  for (;;) {
    const bool spaced = SkipSpace();
    if (p_ == end_) return Fail(tagBegin, "タグ <", name, " が閉じられていません");
    if (*p_ == '>') {
      ++p_;
      break;
    }
    if (*p_ == '/') {
      if (end_ - p_ >= 2 && p_[1] == '>') {
        p_ += 2;
        selfClosing = true;
        break;
      }
      return Fail(p_, "タグ <", name, " の / の後に > がありません");
    }
    std::string_view attribute;
    if (!RequireName(attribute, "タグ <", name, " の中に属性名として正しくない文字があります")) return false;
    // The space is checked after the name so that the fault points at the attribute; spaced is
    // false right after a closing quote, as in <a b="1"c="2">.
    if (!spaced) return Fail(attribute.data(), "タグ <", name, " の属性の前に空白が必要です");
    if (IsDuplicate(attribute)) return Fail(attribute.data(), "属性 ", attribute, " が重複しています");
    SkipSpace();
    if (p_ == end_ || *p_ != '=') return Fail(p_, "属性 ", attribute, " の後に = がありません");
    ++p_;
    SkipSpace();
    if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) {
      return Fail(p_, "属性 ", attribute, " の値が引用符で囲まれていません");
    }
    if (!AttributeValue(name, attribute)) return false;
  }
  // Copied values get their views only now, because appending a later value may reallocate values_
  // and would leave earlier views dangling.
  for (const Decoded& d : decoded_) attributes_[d.attribute].value = std::string_view(values_).substr(d.offset, d.length);
  return true;
}

// At the opening quote; adds the attribute with its normalised value.
bool DocumentScanner::AttributeValue(std::string_view element, std::string_view name) {
  const char* quote = p_++;
  const char* run = p_;
  // offset is where this value would start in values_; a value that needs no replacement is never
  // appended there.
  const size_t offset = values_.size();
  bool copied = false;
  for (;;) {
    if (!Advance(kValue)) return false;
    if (p_ == end_) return Fail(quote, "タグ <", element, " の属性 ", name, " の値が閉じられていません");
    const char c = *p_;
    if (c == *quote) break;
    if (c == '"' || c == '\'') {
      ++p_;
      continue;
    }
    if (c == '<') return Fail(p_, "属性 ", name, " の値に < は使えません (&lt; と書きます)");
    copied = true;
    values_.append(run, p_);
    if (c == '&') {
      if (!Reference(values_)) return false;
    } else {
      // Any other stop becomes one space, and a CR LF pair becomes a single space.
      values_ += ' ';
      if (*p_++ == '\r' && p_ < end_ && *p_ == '\n') ++p_;
    }
    run = p_;
  }
  if (copied) {
    values_.append(run, p_);
    // The index the attribute is about to take is recorded with its place in values_; its value
    // stays empty until Attributes sets it.
    decoded_.push_back({attributes_.size(), offset, values_.size() - offset});
    attributes_.push_back({name, {}});
  } else {
    attributes_.push_back({name, std::string_view(run, static_cast<size_t>(p_ - run))});
  }
  ++p_;
  return true;
}

// Whether a start tag already has the attribute; a hash set keeps a tag with very many
// attributes linear.
bool DocumentScanner::IsDuplicate(std::string_view name) {
  // Below 16 names a linear scan is used. When the 17th name is checked, the set is filled with
  // the 16 names already present, and from then on each checked name is inserted, so a false
  // second from insert means a repeat. The refill on each tag keeps names from earlier tags out of
  // the set.
  constexpr size_t kFew = 16;
  const size_t count = attributes_.size();
  if (count < kFew) {
    for (const XmlAttribute& a : attributes_) {
      if (a.name == name) return true;
    }
    return false;
  }
  if (count == kFew) {
    attributeNames_.clear();
    for (const XmlAttribute& a : attributes_) attributeNames_.insert(a.name);
  }
  return !attributeNames_.insert(name).second;
}

inline bool DocumentScanner::EndTag() {
  const char* tagBegin = p_;
  if (!open_.empty()) {
    // The open element's name was checked when it started: matching its bytes and then a
    // byte that cannot go on a name is enough.
    const Open open = open_.back();
    const char* name = p_ + 2;
    // The size check keeps name[open.length] inside the text; "</a >", a different name or a short
    // text all go to EndTagSlow, which reads the tag afresh from p_.
    if (static_cast<size_t>(end_ - name) > open.length &&
        SameBytes(name, begin_ + open.offset, open.length, end_) && name[open.length] == '>') {
      p_ = name + open.length + 1;
      open_.pop_back();
      handler_.EndElement(std::string_view(name, open.length), Offset(tagBegin), Offset(p_));
      if (open_.empty()) rootDone_ = true;
      return true;
    }
  }
  return EndTagSlow();
}

// An end tag with white space before its '>', or a faulty one.
bool DocumentScanner::EndTagSlow() {
  const char* tagBegin = p_;
  p_ += 2;
  std::string_view name;
  if (!RequireName(name, "</ の後の要素名が正しくありません")) return false;
  SkipSpace();
  if (p_ == end_ || *p_ != '>') return Fail(p_, "終了タグ </", name, " が > で閉じられていません");
  ++p_;
  // The name is read and the tag closed before the stack is checked, so a malformed tag is
  // reported as such even when nothing is open.
  if (open_.empty()) return Fail(tagBegin, "終了タグ </", name, "> に対応する開始タグがありません");
  const Open open = open_.back();
  const std::string_view expected(begin_ + open.offset, open.length);
  if (name != expected) {
    return Fail(tagBegin, "終了タグ </", name, "> が開始タグ <", expected, "> と対応していません");
  }
  open_.pop_back();
  handler_.EndElement(name, Offset(tagBegin), Offset(p_));
  if (open_.empty()) rootDone_ = true;
  return true;
}

bool DocumentScanner::CData() {
  const char* begin = p_;
  if (open_.empty()) return Fail(p_, "CDATA セクションはルート要素の中にしか置けません");
  p_ += 9;
  const char* run = p_;
  bool copied = false;
  for (;;) {
    if (!Advance(kCdata)) return false;
    if (p_ == end_) return Fail(begin, "CDATA セクションが閉じられていません");
    // A ']' that does not begin "]]>" is data; every other stop is handled as a line end, so CR
    // and CR LF become one LF.
    if (*p_ == ']') {
      if (end_ - p_ >= 3 && p_[1] == ']' && p_[2] == '>') break;
      ++p_;
      continue;
    }
    if (!copied) {
      text_.clear();
      copied = true;
    }
    text_.append(run, p_);
    text_ += '\n';
    if (++p_ < end_ && *p_ == '\n') ++p_;
    run = p_;
  }
  // A copied section always holds at least the LF written for it, so it is reported without an
  // emptiness check.
  if (copied) {
    text_.append(run, p_);
    handler_.Text(text_);
  } else if (p_ != run) {
    handler_.Text(std::string_view(run, static_cast<size_t>(p_ - run)));
  }
  p_ += 3;
  return true;
}

}  // namespace

bool ScanXml(std::string_view text, XmlHandler& handler, XmlFault& fault) {
  DocumentScanner scanner(text, handler, fault);
  if (scanner.Run()) return true;
  const char* start = scanner.DocumentStart();
  // Line and column are counted from start, the first byte after any BOM; counting starts from 0
  // when start is null.
  Locate(text, start ? static_cast<size_t>(start - text.data()) : 0, fault);
  return false;
}
