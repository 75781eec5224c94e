#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lib/Layer.h"
#include "platform/rtl/String.h"

class TLxXmlAttribute {
 public:
  virtual ~TLxXmlAttribute();
  String Text;
};

// One XML element. A node owns its children through shared handles and carries one
// cursor over them, shared by every user of the node. The reset state is
// BeforeFirst == true with Cursor at the end of Children.
class TLxXmlNode {
 public:
  TLxXmlNode() = default;
  explicit TLxXmlNode(String name);
  TLxXmlNode(const TLxXmlNode&) = delete;
  TLxXmlNode& operator=(const TLxXmlNode&) = delete;
  // Releases the subtree without recursing into it, so any depth can be dropped.
  virtual ~TLxXmlNode();

  // Appends a new empty child with that name and returns it. Never changes which
  // child is current; a reset or exhausted cursor is reset afterwards.
  TLxXmlNode* AddChild(const String& name);
  void ResetCursor();
  // Steps to the next child in document order; null after the last one.
  TLxXmlNode* Next();
  // Makes the first child with that name current; null (cursor reset) when none.
  TLxXmlNode* FindFirst(const String& name);
  // Makes the next child with the current child's name current; null when none.
  TLxXmlNode* FindNext();

  int32_t Reserved = 0;
  String Name;
  String Text;
  TLxXmlAttribute Attribute;
  TLxXmlNode* Parent = nullptr;
  std::vector<std::shared_ptr<TLxXmlNode>> Children;
  int32_t Reserved1 = 0;
  int32_t Reserved2 = 0;
  // Index into Children; Children.size() is the end. 32 bits, so that it shares a word
  // with BeforeFirst: a node then fits a smaller heap block (no node has 2^32 children).
  uint32_t Cursor = 0;
  bool BeforeFirst = true;
};
