#pragma once

#include <string_view>
#include <vector>

#include "host/projectfile/Room.h"
#include "host/projectfile/XmlScanner.h"
#include "lib/Lxxmldata.h"

// The add-ons see the host's elements as TLxXmlNode trees. This builds the tree of one
// element, into root, from what the XML scanner reports inside it, without recursion:
// element names, and as each element's Text its own character data. Attributes play
// no part.
class LxTreeBuilder {
 public:
  explicit LxTreeBuilder(TLxXmlNode& root) : open_{&root} {}

  void Start(std::string_view name);
  void Text(std::string_view text);
  // Closes the innermost open element; answers true when that was the root.
  bool End();
  // Depth of the innermost open element: 0 for the root.
  size_t Depth() const { return open_.size() - 1; }


 private:
  std::vector<TLxXmlNode*> open_;
  // The last names seen, converted once: a data element repeats a handful of names.
  std::vector<std::pair<std::string, String>> names_;
};

// The content of xml's root element as children of root (for tests and fuzzing: the
// project reads its elements as it scans). False with fault for text that is not
// well-formed.
bool ReadLxTree(std::string_view xml, TLxXmlNode& root, XmlFault& fault);
