#pragma once

#include <pugixml.hpp>

#include "lib/Lxxmldata.h"

// The add-ons see the host's elements as TLxXmlNode trees; the host keeps its files
// as pugixml documents. These copy an element's subtree between the two.

// Text is the element's own character data; attributes land in Attribute.Text.
void CopyToLx(const pugi::xml_node& from, TLxXmlNode& to);

// Appends to's text and child elements as built by an add-on.
void CopyFromLx(const TLxXmlNode& from, pugi::xml_node to);
