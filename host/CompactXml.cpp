/*
 * Turns an element's children into indented XML text, and derives a digest from that text.
 * CompactContent walks the tree depth-first with an explicit stack. A child whose own children are
 * all leaves goes on one line through AppendInline. A deeper child writes its start tag and text,
 * then pushes a frame so that its children follow on lines one level further in. A frame's end tag
 * is written once its children run out. Characters that XML cannot carry raise XmlTextError, which
 * names the character in U+ hex.
 */
#include "host/CompactXml.h"

#include <functional>
#include <string_view>
#include <vector>

#include "lib/Lxxmldata.h"

namespace {

std::string HexText(char32_t character) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text = "U+";
  // Four digits are taken from bit 12 down, so 0x1F gives "U+001F" and only the low 16 bits ever
  // appear.
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(character >> shift) & 0xF];
  return text;
}

// Character data as XML text. A CR is written as a reference, since a parser would
// turn a raw one into LF.
void AppendEscaped(const String& text, std::string& out) {
  for (const char16_t c : text) {
    // The check runs on the UTF-16 units before conversion, so the error names the exact unit;
    // tab, LF and CR pass.
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') throw XmlTextError(c);
    if (c == 0xFFFE || c == 0xFFFF) throw XmlTextError(c);
  }
  const std::string utf8 = ToUtf8(text);
  for (const char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
}

// Decides layout: true as soon as any child has children of its own, which sends the element to a
// stack frame instead of one line.
bool HasElementGrandchildren(const TLxXmlNode& node) {
  for (const auto& child : node.Children) {
    if (child && !child->Children.empty()) return true;
  }
  return false;
}

void AppendStartTag(const TLxXmlNode& node, std::string& out) {
  out += '<';
  out += ToUtf8(node.Name);
  out += '>';
}

void AppendEndTag(const TLxXmlNode& node, std::string& out) {
  out += "</";
  out += ToUtf8(node.Name);
  out += '>';
}

// An element whose children hold no elements, on one line.
void AppendInline(const TLxXmlNode& node, std::string& out) {
  // An element with no text and no children becomes a self-closing tag.
  if (node.Text.empty() && node.Children.empty()) {
    out += '<';
    out += ToUtf8(node.Name);
    out += "/>";
    return;
  }
  AppendStartTag(node, out);
  AppendEscaped(node.Text, out);
  for (const auto& child : node.Children) {
    if (child) AppendInline(*child, out);  // leaves only: no deeper calls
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

std::string CompactContent(const TLxXmlNode& element, const XmlLayout& layout) {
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
    // When a frame runs out it is popped and a line is opened at the parent's level. The outer
    // element gets no end tag, because only its content is produced, but the closing line break is
    // still written. For example, a root holding <a><b/></a> gives lineEnd, indent, one unit, then
    // "<a><b/></a>", then lineEnd and indent.
    if (frame.next == frame.node->Children.size()) {
      const TLxXmlNode* done = frame.node;
      stack.pop_back();
      NewLine(layout, stack.size(), out);
      if (!stack.empty()) AppendEndTag(*done, out);
      continue;
    }
    const TLxXmlNode* child = frame.node->Children[frame.next++].get();
    // Null children are skipped; next has already moved past them.
    if (child == nullptr) continue;
    NewLine(layout, stack.size(), out);
    if (!HasElementGrandchildren(*child)) {
      AppendInline(*child, out);
      continue;
    }
    AppendStartTag(*child, out);
    AppendEscaped(child->Text, out);
    stack.push_back({child, 0});
  }
  return out;
}

uint64_t ContentDigest(const TLxXmlNode& element) {
  const std::string content = CompactContent(element, XmlLayout{});
  // The length, shifted left by one, is mixed into the string hash.
  return std::hash<std::string_view>{}(content) ^ (static_cast<uint64_t>(content.size()) << 1);
}
