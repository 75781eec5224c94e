#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "host/projectfile/Room.h"

class TLxXmlNode;

// How written element content sits among the lines of its file.
struct XmlLayout {
  std::string indent;   // of the element whose content is written
  std::string unit;     // one level deeper
  std::string lineEnd;  // "\n", "\r\n" or "\r", as the file has it
};

// A text that XML 1.0 cannot hold (a control character other than tab, LF and CR).
class XmlTextError : public std::runtime_error {
 public:
  explicit XmlTextError(char32_t character);
  char32_t Character() const { return character_; }

 private:
  char32_t character_;
};

// Writes element's children as UTF-8 in the compact layout: each child on a line of its
// own, one level deeper than the element; a child whose own children hold no elements
// on one line (<data><depth>1.00</depth><ev>-35</ev></data>). Ends with the line end
// and indentation for the element's end tag; writes nothing when there are no children.
// Raises XmlTextError.
void AppendCompactContent(const TLxXmlNode& element, const XmlLayout& layout, std::string& out);
std::string CompactContent(const TLxXmlNode& element, const XmlLayout& layout);

// Tells apart the contents that two elements would be written with, from the trees
// alone: nothing is written to hash it.
uint64_t ContentDigest(const TLxXmlNode& element);
