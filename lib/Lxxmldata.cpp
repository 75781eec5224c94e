#include "lib/Lxxmldata.h"

#include <string_view>
#include <utility>

namespace {

// Lengths first: the string's own == compares characters before it looks at lengths.
bool SameName(const String& a, const String& b) { return std::u16string_view(a) == std::u16string_view(b); }

}  // namespace

TLxXmlAttribute::~TLxXmlAttribute() = default;

TLxXmlNode::TLxXmlNode(String name) : Name(std::move(name)) {}

TLxXmlNode::~TLxXmlNode() {
  // The host builds trees from files, so a nested one must not cost a stack frame per
  // level, nor memory that may not be there. Children are released from the last one,
  // after their own children, so each destructor that runs here finds none; the way
  // back up is kept in the Parent of each node gone down into (which this tree alone
  // holds, so nobody else sees it).
  TLxXmlNode* node = this;
  for (;;) {
    if (!node->Children.empty()) {
      const std::shared_ptr<TLxXmlNode>& last = node->Children.back();
      if (last.use_count() == 1 && !last->Children.empty()) {
        last->Parent = node;
        node = last.get();
      } else {
        node->Children.pop_back();
      }
    } else if (node != this) {
      node = node->Parent;
    } else {
      break;
    }
  }
}

TLxXmlNode* TLxXmlNode::AddChild(const String& name) {
  auto child = std::make_shared<TLxXmlNode>(name);
  TLxXmlNode* added = child.get();
  added->Parent = this;
  const bool atEnd = Cursor >= Children.size();
  Children.push_back(std::move(child));
  if (atEnd) ResetCursor();
  return added;
}

void TLxXmlNode::ResetCursor() {
  Cursor = static_cast<uint32_t>(Children.size());
  BeforeFirst = true;
}

TLxXmlNode* TLxXmlNode::Next() {
  if (BeforeFirst) {
    if (Children.empty()) return nullptr;
    Cursor = 0;
    BeforeFirst = false;
    return Children[0].get();
  }
  if (Cursor >= Children.size()) return nullptr;
  ++Cursor;
  return Cursor < Children.size() ? Children[Cursor].get() : nullptr;
}

TLxXmlNode* TLxXmlNode::FindFirst(const String& name) {
  ResetCursor();
  for (size_t i = 0; i < Children.size(); ++i) {
    if (SameName(Children[i]->Name, name)) {
      Cursor = static_cast<uint32_t>(i);
      BeforeFirst = false;
      return Children[i].get();
    }
  }
  return nullptr;
}

TLxXmlNode* TLxXmlNode::FindNext() {
  if (Cursor >= Children.size()) return nullptr;
  const String& name = Children[Cursor]->Name;
  for (size_t i = Cursor + 1; i < Children.size(); ++i) {
    if (SameName(Children[i]->Name, name)) {
      Cursor = static_cast<uint32_t>(i);
      return Children[i].get();
    }
  }
  Cursor = static_cast<uint32_t>(Children.size());  // exhausted: the next FindNext answers null as well
  return nullptr;
}
