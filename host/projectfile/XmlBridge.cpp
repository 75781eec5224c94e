/*
 * Builds TLxXmlNode trees from what the XML scanner reports. LxTreeBuilder keeps a stack of open
 * nodes over the given root, adds each started element as a child of the innermost one and appends
 * character data to it; TreeReader feeds it from a scan and leaves the document element itself
 * out.
 */
#include "host/projectfile/XmlBridge.h"

namespace {

// UTF-8 appended to UTF-16, plain ASCII without the general conversion.
void AppendUtf8(std::string_view text, String& to) {
  // One non-ASCII byte anywhere sends the whole text through FromUtf8.
  size_t ascii = 0;
  while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
  if (ascii == text.size()) {
    to.append(text.begin(), text.end());
    return;
  }
  to += FromUtf8(text);
}

}  // namespace

void LxTreeBuilder::Start(std::string_view name) {
  const String* converted = nullptr;
  for (const auto& [utf8, utf16] : names_) {
    if (utf8 == name) {
      converted = &utf16;
      break;
    }
  }
  if (converted == nullptr) {
    // At most 16 names are cached; when the cache is full, the earliest added is dropped.
    if (names_.size() >= 16) names_.erase(names_.begin());
    String utf16;
    AppendUtf8(name, utf16);
    converted = &names_.emplace_back(std::string(name), std::move(utf16)).second;
  }
  // converted points into names_, so it is used here before names_ can change again.
  open_.push_back(open_.back()->AddChild(*converted));
}

void LxTreeBuilder::Text(std::string_view text) { AppendUtf8(text, open_.back()->Text); }

bool LxTreeBuilder::End() {
  open_.pop_back();
  return open_.empty();
}

namespace {

// The document element's content goes into the root given; the element itself is the root.
class TreeReader : public XmlHandler {
 public:
  explicit TreeReader(TLxXmlNode& root) : tree_(root) {}
  void StartElement(std::string_view name, const std::vector<XmlAttribute>&, size_t, size_t, bool) override {
    // For <a><b/></a>, a only raises the count; b starts a child of root, and only b's end calls
    // End.
    if (inside_++ > 0) tree_.Start(name);
  }
  void EndElement(std::string_view, size_t, size_t) override {
    if (--inside_ > 0) tree_.End();
  }
  void Text(std::string_view text) override { tree_.Text(text); }

 private:
  LxTreeBuilder tree_;
  size_t inside_ = 0;
};

}  // namespace

bool ReadLxTree(std::string_view xml, TLxXmlNode& root, XmlFault& fault) {
  TreeReader reader(root);
  return ScanXml(xml, reader, fault);
}
