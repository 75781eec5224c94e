#include "host/projectfile/CompactXml.h"

#include <cstring>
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
// turn a raw one into LF. Runs of plain ASCII are narrowed at once.
void AppendEscaped(const String& text, std::string& out) {
  for (const char16_t c : text) {
    if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF) throw XmlTextError(c);
  }
  for (size_t i = 0; i < text.size();) {
    size_t end = i;
    while (end < text.size() && text[end] < 0x80 && text[end] != u'&' && text[end] != u'<' && text[end] != u'>' &&
           text[end] != u'\r') {
      ++end;
    }
    if (end > i) {
      const size_t at = out.size();
      out.resize(at + (end - i));
      char* to = out.data() + at;
      for (size_t k = i; k < end; ++k) *to++ = static_cast<char>(text[k]);
      i = end;
      continue;
    }
    const char16_t c = text[i];
    switch (c) {
      case u'&': out += "&amp;"; break;
      case u'<': out += "&lt;"; break;
      case u'>': out += "&gt;"; break;
      case u'\r': out += "&#13;"; break;
      default: {  // the rest of the text beyond ASCII the general way; none of the above is in it
        while (end < text.size() && text[end] >= 0x80) ++end;
        out += ToUtf8(std::u16string_view(text).substr(i, end - i));
        i = end;
        continue;
      }
    }
    ++i;
  }
}

// A name as UTF-8: plain ASCII is narrowed in one run, without the general conversion.
void AppendName(const String& name, std::string& out) {
  for (const char16_t c : name) {
    if (c >= 0x80) {
      out += ToUtf8(name);
      return;
    }
  }
  const size_t at = out.size();
  out.resize(at + name.size());
  char* to = out.data() + at;
  for (const char16_t c : name) *to++ = static_cast<char>(c);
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
void AppendInline(const TLxXmlNode& node, std::string& out) {
  if (node.Text.empty() && node.Children.empty()) {
    out += '<';
    AppendName(node.Name, out);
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

namespace {

// Walks element's descendants depth-first without recursion. enter(child, depth) is told
// of each child element and answers whether to walk into its children; leave(node,
// depth) follows when those are done, element itself last (depth 0).
template <typename Enter, typename Leave>
void Walk(const TLxXmlNode& element, Enter enter, Leave leave) {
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
      leave(*done, stack.size());
      continue;
    }
    const TLxXmlNode* child = frame.node->Children[frame.next++].get();
    if (child != nullptr && enter(*child, stack.size())) stack.push_back({child, 0});
  }
}

}  // namespace

void AppendCompactContent(const TLxXmlNode& element, const XmlLayout& layout, std::string& out) {
  if (element.Children.empty()) return;
  Walk(
      element,
      [&](const TLxXmlNode& child, size_t depth) {
        NewLine(layout, depth, out);
        if (!HasElementGrandchildren(child)) {
          AppendInline(child, out);
          return false;
        }
        AppendStartTag(child, out);
        AppendEscaped(child.Text, out);
        return true;
      },
      [&](const TLxXmlNode& node, size_t depth) {
        NewLine(layout, depth, out);
        if (depth > 0) AppendEndTag(node, out);
      });
}

std::string CompactContent(const TLxXmlNode& element, const XmlLayout& layout) {
  std::string out;
  AppendCompactContent(element, layout, out);
  return out;
}

uint64_t ContentDigest(const TLxXmlNode& element) {
  // Names, texts and where each element ends: all that decides what is written, hashed
  // from the tree itself, eight bytes at a time.
  uint64_t hash = 0x9E3779B97F4A7C15ull;
  auto mix = [&hash](uint64_t word) {
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
  };
  auto add = [&mix](const String& text) {
    const char16_t* p = text.data();
    size_t left = text.size();
    for (; left >= 4; p += 4, left -= 4) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      mix(word);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p, left * 2);
    mix(tail ^ (static_cast<uint64_t>(text.size()) << 48));
  };
  Walk(
      element,
      [&](const TLxXmlNode& child, size_t) {
        add(child.Name);
        add(child.Text);
        return true;
      },
      [&](const TLxXmlNode&, size_t) { mix(0x2F); });  // the end of an element
  return hash;
}
