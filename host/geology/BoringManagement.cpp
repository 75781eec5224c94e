/*
 * Reads the boring management XML into (file name, borehole name) pairs. ReadBoringManagement
 * detects the encoding, decodes to UTF-8 when needed, and feeds the text to ScanXml with a
 * ManagementHandler. The handler keeps a stack with one entry per open element. When an element
 * closes, its trimmed text may fill its parent's boreholeName or fileName. If the element
 * collected both from its own children, it becomes a ManagedBorehole. An encoding error or a scan
 * fault gives an empty list.
 */
#include "host/geology/BoringManagement.h"

#include <optional>

#include "host/projectfile/TextEncoding.h"
#include "host/projectfile/XmlScanner.h"

namespace {

std::string_view Trimmed(std::string_view text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  // find_last_not_of cannot be npos here, because at least one non-blank character was found.
  return text.substr(begin, text.find_last_not_of(" \t\r\n") + 1 - begin);
}

bool IsXmlFileName(std::string_view text) {
  // At least one character must come before ".XML", and any folder separator rejects the text.
  if (text.size() <= 4 || text.find_first_of("/\\") != std::string_view::npos) return false;
  std::string end(text.substr(text.size() - 4));
  // Only ASCII letters are raised to upper case, so ".xml" and ".Xml" are accepted as well.
  for (char& c : end) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return end == ".XML";
}

// Per open element, what its children said; an element's entry is made when it closes.
class ManagementHandler : public XmlHandler {
 public:
  void StartElement(std::string_view, const std::vector<XmlAttribute>&, size_t, size_t, bool) override {
    open_.emplace_back();
    // Text is reset at each start and end tag, so at a close text_ holds only the text since the
    // last tag: the whole text of a leaf, or the tail after a parent's last child.
    text_.clear();
  }
  void EndElement(std::string_view name, size_t, size_t) override {
    const std::string_view text = Trimmed(text_);
    Open closed = std::move(open_.back());
    open_.pop_back();
    // A pair is recorded when its element closes, so nested pairs come before the pair that
    // encloses them.
    if (closed.fileName && closed.boreholeName) boreholes.push_back({*closed.fileName, *closed.boreholeName});
    if (!open_.empty()) {
      Open& parent = open_.back();
      // Only the first value of each kind is kept for a parent. Any child, whatever its name,
      // whose text looks like an .XML file name fills fileName.
      if (name == "ボーリング名" && !text.empty() && !parent.boreholeName) parent.boreholeName = std::string(text);
      else if (IsXmlFileName(text) && !parent.fileName) parent.fileName = std::string(text);
    }
    text_.clear();
  }
  void Text(std::string_view text) override { text_.append(text); }

  std::vector<ManagedBorehole> boreholes;

 private:
  struct Open {
    std::optional<std::string> fileName;
    std::optional<std::string> boreholeName;
  };
  std::vector<Open> open_;
  std::string text_;  // since the last tag: the text of an element without children
};

}  // namespace

std::vector<ManagedBorehole> ReadBoringManagement(std::string_view bytes) {
  try {
    const TextEncoding encoding = TextEncoding::Detect(bytes);
    // decoded stays empty for UTF-8 input, which is scanned in place.
    const std::string decoded = encoding.IsUtf8() ? std::string() : encoding.Decode(bytes);
    ManagementHandler handler;
    XmlFault fault;
    // A fault anywhere discards even the pairs found before it.
    if (!ScanXml(encoding.IsUtf8() ? bytes : std::string_view(decoded), handler, fault)) return {};
    return std::move(handler.boreholes);
  } catch (const EncodingError&) {
    return {};
  }
}
