#pragma once

#include <cstdint>

#include "lib/Bordataobject.h"
#include "lib/Layer.h"
#include "lib/Lxxmldata.h"
#include "platform/rtl/String.h"

// Reads the children of one element. In lookup mode children are found by name
// wherever they stand and a missing one is only a false answer; in sequential mode
// each move steps to the next child and a required child that is not there is
// written to the error log. The reader moves the node's own cursor, so use one
// reader per node at a time.
class TElementReader {
 public:
  // node may be null, but a reader on null must not be moved.
  TElementReader(TLxXmlNode* node, bool sequential);

  bool MoveTo(const String& name, const String& message);
  // Repeated calls with one name visit every child of that name in document order.
  bool MoveNext(const String& name, const String& message);
  bool Check(const String& name, bool optional, const String& message);

  // The current child's text, or the empty text without a current child.
  String CurrentText() const;
  // The current child's text as an integer; def for empty or non-integer text.
  int32_t CurrentInt(int32_t def) const;

  TLxXmlNode* Node;
  TLxXmlNode* Current = nullptr;
  bool Found = true;
  String CurrentName;
  bool Sequential;
  bool Restart = true;
};

// True when node is an element with that name. Otherwise false, and unless optional
// an entry in the error log (message, or "<name>がありません" when message is empty).
bool CheckElement(TLxXmlNode* node, const String& name, bool optional, const String& message);

// True for a plain decimal number: an integer, or two integers around the first point.
bool IsNumericText(const String& text);

// The current child's text as a number; no value for text that is not a plain
// decimal number or does not fit. Never raises a conversion error.
TFixFloat ReadFixFloat(const TElementReader& reader, uint16_t decimals);
TDepth ReadDepth(const TElementReader& reader);

// Appends a child with that name and text and returns it.
TLxXmlNode* AddTextChild(TLxXmlNode* node, const String& name, const String& text);
