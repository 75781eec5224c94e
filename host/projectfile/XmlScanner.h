#pragma once

// A strict XML 1.0 well-formedness scanner for project files. It reads the text once, in
// time linear in its length, without recursion, without expanding entities and without
// reading anything but the text: a file it accepts is well-formed, a file it refuses gets
// the line and column of its first fault.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/projectfile/Room.h"

// One attribute of a start tag; value has its references replaced and is normalised
// as XML 1.0 prescribes for CDATA attributes (tab, CR, LF -> space; CR LF -> one space).
struct XmlAttribute {
  std::string_view name;
  std::string_view value;   // valid only during the StartElement call
};

// Receives what the scanner finds, in document order. Offsets are byte offsets into
// the scanned text. Views are valid only during the call.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // tagBegin: offset of '<'; tagEnd: offset just past '>'. selfClosing: "<a/>" (an
  // EndElement with the same offsets follows at once).
  virtual void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes,
                            size_t tagBegin, size_t tagEnd, bool selfClosing) = 0;
  virtual void EndElement(std::string_view name, size_t tagBegin, size_t tagEnd) = 0;
  // Character data inside the root element, CDATA sections included, with references replaced
  // and line ends normalised (CR LF and lone CR -> LF), as XML 1.0 says a parser must. Whitespace-only
  // runs are reported too. One run of text may arrive in several calls (around comments, CDATA, ...).
  virtual void Text(std::string_view text) = 0;
};

// Where and why a text is not well-formed XML 1.0.
struct XmlFault {
  size_t offset = 0;   // byte offset of the fault
  int line = 1;        // 1-based
  int column = 1;      // 1-based, in characters (code points), not bytes
  std::string reason;  // short Japanese description, e.g. "属性 id が重複しています"
};

// Scans a whole document given in UTF-8 (a leading UTF-8 BOM is allowed and skipped).
// Returns true when it is well-formed; otherwise false with fault set, after which the handler
// may have seen events for the part before the fault. Never recurses with the depth of the document.
bool ScanXml(std::string_view text, XmlHandler& handler, XmlFault& fault);
