#pragma once

#include <string>
#include <string_view>

#include "host/projectfile/Room.h"
#include "host/projectfile/XmlCursor.h"

// What the document's prolog holds besides comments, checked for its form and reported
// to no one: the XML declaration, processing instructions (which may also stand among
// the elements) and the DOCTYPE with its internal subset, of which only the general
// entities' names are kept. Nothing is expanded or read.
class XmlPrologScanner : public XmlCursor {
 public:
  using XmlCursor::XmlCursor;

 protected:
  // At "<?".
  bool ProcessingInstruction();
  // At "<!DOCTYPE".
  bool Doctype();

  const char* start_ = nullptr;  // where the document starts, past the byte order mark
  bool rootSeen_ = false;

 private:
  // After "<?xml": version, then encoding and standalone if present, in that order.
  bool XmlDeclaration();
  // = and a quoted value made of the characters the declaration's values may hold.
  bool DeclarationValue(std::string_view what, std::string_view& value);
  bool InternalSubset(const char* doctype);
  bool EntityDeclaration();
  // The rest of a markup declaration up to its '>': literals are skipped whole, so they
  // may hold '>'.
  bool DeclarationRest(const char* declaration);
  // At SYSTEM or PUBLIC.
  bool ExternalId();

  bool doctypeSeen_ = false;
  std::string scratch_;  // character references in entity values, checked and dropped
};
