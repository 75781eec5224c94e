#pragma once

#include <string_view>
#include <unordered_set>

#include "host/projectfile/Room.h"
#include "host/projectfile/XmlElementDeclScanner.h"

// The DOCTYPE and its internal subset, each markup declaration checked against XML 1.0's
// grammar: entities and notations here, element types and attribute lists below.
// Parameter entity references may stand between declarations, never inside one. Only
// the general entities' names are kept; nothing is expanded or read.
class XmlDtdScanner : public XmlElementDeclScanner {
 public:
  using XmlElementDeclScanner::XmlElementDeclScanner;

 protected:
  // At "<!DOCTYPE".
  bool Doctype();

 private:
  bool InternalSubset(const char* doctype);
  bool ParameterEntityReference();
  bool EntityDeclaration();
  // At the quote of an internal entity's value.
  bool EntityValue(std::string_view name);
  bool NotationDeclaration();
  // At SYSTEM or PUBLIC; a notation's PUBLIC may go without its system literal.
  bool ExternalId(bool systemOptional);

  bool doctypeSeen_ = false;
  std::unordered_set<std::string_view> parameterEntities_;
};
