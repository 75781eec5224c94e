#include "host/projectfile/CompactXml.h"

#include <functional>
#include <string_view>
#include <vector>

#include "lib/Lxxmldata.h"

namespace {

std::string HexText(char32_t character) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text = "U+";
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(character >> shift) & 0xF];
  return text;
}

// Character data as XML text. A CR is written as a reference, since a parser would
// turn a raw one into LF.
void AppendEscaped(const String& text, std::string& out, bool strict) {
  if (strict) {
    for (const char16_t c : text) {
      if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF) throw XmlTextError(c);
    }
  }
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'&': out += "&amp;"; break;
      case u'<': out += "&lt;"; break;
      case u'>': out += "&gt;"; break;
      case u'\r': out += "&#13;"; break;
      default:
        if (c < 0x80) {
          out += static_cast<char>(c);
        } else {  // the rest of the text the general way; none of the above is in it as UTF-8 bytes
          size_t end = i;
          while (end < text.size() && text[end] >= 0x80) ++end;
          out += ToUtf8(std::u16string_view(text).substr(i, end - i));
          i = end - 1;
        }
    }
  }
}

// A name as UTF-8, plain ASCII without the general conversion.
void AppendName(const String& name, std::string& out) {
  for (const char16_t c : name) {
    if (c >= 0x80) {
      out += ToUtf8(name);
      return;
    }
  }
  for (const char16_t c : name) out += static_cast<char>(c);
}

bool HasElementGrandchildren(const TLxXmlNode& node) {
  for (const auto& child : node.Children) {
    if (child && !child->Children.empty()) return true;
  }
  return false;
}

void AppendStartTag(const TLxXmlNode& node, std::string& out) {
  out += '<';
  AppendName(node.Name, out);
  out += '>';
}

void AppendEndTag(const TLxXmlNode& node, std::string& out) {
  out += "</";
  AppendName(node.Name, out);
  out += '>';
}

// An element whose children hold no elements, on one line.
void AppendInline(const TLxXmlNode& node, std::string& out, bool strict) {
  if (node.Text.empty() && node.Children.empty()) {
    out += '<';
    AppendName(node.Name, out);
    out += "/>";
    return;
  }
  AppendStartTag(node, out);
  AppendEscaped(node.Text, out, strict);
  for (const auto& child : node.Children) {
    if (child) AppendInline(*child, out, strict);  // leaves only: no deeper calls
  }
  AppendEndTag(node, out);
}

void NewLine(const XmlLayout& layout, size_t level, std::string& out) {
  out += layout.lineEnd;
  out += layout.indent;
  for (size_t i = 0; i < level; ++i) out += layout.unit;
}

}  // namespace

XmlTextError::XmlTextError(char32_t character)
    : std::runtime_error("XML に書けない文字 " + HexText(character) + " があります"), character_(character) {}

namespace {

// strict: refuse what XML cannot hold; otherwise write it as it is (for digests).
std::string WriteContent(const TLxXmlNode& element, const XmlLayout& layout, bool strict) {
  std::string out;
  if (element.Children.empty()) return out;
  // Depth-first without recursion: a frame is an element whose children are being written.
  struct Frame {
    const TLxXmlNode* node;
    size_t next;
  };
  std::vector<Frame> stack{{&element, 0}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.node->Children.size()) {
      const TLxXmlNode* done = frame.node;
      stack.pop_back();
      NewLine(layout, stack.size(), out);
      if (!stack.empty()) AppendEndTag(*done, out);
      continue;
    }
    const TLxXmlNode* child = frame.node->Children[frame.next++].get();
    if (child == nullptr) continue;
    NewLine(layout, stack.size(), out);
    if (!HasElementGrandchildren(*child)) {
      AppendInline(*child, out, strict);
      continue;
    }
    AppendStartTag(*child, out);
    AppendEscaped(child->Text, out, strict);
    stack.push_back({child, 0});
  }
  return out;
}

}  // namespace

std::string CompactContent(const TLxXmlNode& element, const XmlLayout& layout) {
  return WriteContent(element, layout, true);
}

uint64_t ContentDigest(const TLxXmlNode& element) {
  const std::string content = WriteContent(element, XmlLayout{}, false);
  return std::hash<std::string_view>{}(content) ^ (static_cast<uint64_t>(content.size()) << 1);
}
