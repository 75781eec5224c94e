#include "lib/Lxxmldata.h"

#include <utility>

TLxXmlAttribute::~TLxXmlAttribute() = default;

TLxXmlNode::TLxXmlNode(String name) : Name(std::move(name)) {}

// Takes the subtrees apart one level at a time: destroying them by recursion would
// need a stack frame per level, and a hostile file can nest elements a million deep.
TLxXmlNode::~TLxXmlNode() {
  std::vector<std::shared_ptr<TLxXmlNode>> pending = std::move(Children);
  while (!pending.empty()) {
    std::shared_ptr<TLxXmlNode> node = std::move(pending.back());
    pending.pop_back();
    // A node someone else still holds keeps its children; it goes the same way later.
    if (node.use_count() == 1) {
      for (auto& child : node->Children) pending.push_back(std::move(child));
      node->Children.clear();
    }
  }
}

TLxXmlNode* TLxXmlNode::AddChild(const String& name) {
  auto child = std::make_shared<TLxXmlNode>(name);
  child->Parent = this;
  const bool atEnd = Cursor >= Children.size();
  Children.push_back(child);
  if (atEnd) ResetCursor();
  return child.get();
}

void TLxXmlNode::ResetCursor() {
  Cursor = Children.size();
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
    if (Children[i]->Name == name) {
      Cursor = i;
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
    if (Children[i]->Name == name) {
      Cursor = i;
      return Children[i].get();
    }
  }
  Cursor = Children.size();  // exhausted: the next FindNext answers null as well
  return nullptr;
}
