#pragma once

#include <string_view>

#include "host/projectfile/Room.h"
#include "host/projectfile/XmlCursor.h"

// The XML declaration and processing instructions, which stand in the prolog, in the
// internal subset and among the elements; checked for their form and reported to no one.
class XmlPrologScanner : public XmlCursor {
 public:
  using XmlCursor::XmlCursor;

 protected:
  // At "<?".
  bool ProcessingInstruction();

  const char* start_ = nullptr;  // where the document starts, past the byte order mark
  bool rootSeen_ = false;
  bool standalone_ = false;  // the declaration says standalone="yes"

 private:
  // After "<?xml": version, then encoding and standalone if present, in that order.
  bool XmlDeclaration();
  // = and a quoted value made of the characters the declaration's values may hold.
  bool DeclarationValue(std::string_view what, std::string_view& value);
};
