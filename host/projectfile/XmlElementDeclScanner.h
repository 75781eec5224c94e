#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/projectfile/Room.h"
#include "host/projectfile/XmlPrologScanner.h"

// The internal subset's element type and attribute-list declarations, checked for their
// form only (nothing is validated against them): content models, whose nested groups are
// kept on a stack rather than followed by recursion, attribute types and default values.
// Also what every markup declaration shares: the space it requires, its closing '>', and
// the faults found inside one.
class XmlElementDeclScanner : public XmlPrologScanner {
 public:
  using XmlPrologScanner::XmlPrologScanner;

 protected:
  // At "<!ELEMENT".
  bool ElementDeclaration();
  // At "<!ATTLIST".
  bool AttlistDeclaration();

  // Fails at at, or with what is wrong there when that explains more: the end of the
  // text, a parameter entity reference, a comment or a '<' inside the declaration.
  [[gnu::cold]] [[gnu::noinline]] bool Refuse(const char* at, std::string_view text, std::string_view name = {},
                                              std::string_view rest = {});
  // White space that must come here, after what text, name and rest describe ("属性 ", name, " ").
  bool SpaceAfter(std::string_view text, std::string_view name = {}, std::string_view rest = {});
  bool DeclName(std::string_view& name, std::string_view text, std::string_view element = {},
                std::string_view rest = {});
  // Optional white space and the declaration's closing '>'.
  bool DeclarationEnd();

  const char* declaration_ = nullptr;  // the '<' of the declaration being read
  std::string scratch_;                // references in values, checked and dropped

 private:
  // At '(' after the element's name.
  bool ContentModel();
  // After "(#PCDATA".
  bool MixedContent();
  void Occurrence();
  bool AttributeType(std::string_view attribute);
  // At '(': names (of notations) or name tokens between '|', then ')'.
  bool Enumeration(std::string_view attribute, bool tokens);
  bool DefaultDeclaration(std::string_view attribute);
  // At the quote of a default value: the rules of an attribute value in a start tag.
  bool DefaultValue(std::string_view attribute);
  NameResult ReadNmtoken(std::string_view& token);

  // The content model's open groups, innermost last: the separator each has taken
  // ('|' or ','), or 0 while it has one particle.
  std::vector<char> groups_;
};
