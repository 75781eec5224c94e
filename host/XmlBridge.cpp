/*
 * Copies element subtrees between pugixml nodes and TLxXmlNode trees by recursion, in both
 * directions.
 */
#include "host/XmlBridge.h"

#include <string>

void CopyToLx(const pugi::xml_node& from, TLxXmlNode& to) {
  std::string text;
  // All PCDATA and CDATA children are joined into one Text. For example, <a>x<b/>y</a> gives Text
  // "xy", and where the text stood among the child elements is lost.
  for (const pugi::xml_node& child : from.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      text += child.value();
    } else if (child.type() == pugi::node_element) {
      CopyToLx(child, *to.AddChild(FromUtf8(child.name())));
    }
  }
  to.Text = FromUtf8(text);
  std::string attributes;
  for (const pugi::xml_attribute& attribute : from.attributes()) {
    if (!attributes.empty()) attributes += ' ';
    // Attributes are joined as name="value" pairs separated by one space, with values taken as
    // pugixml holds them.
    attributes += std::string(attribute.name()) + "=\"" + attribute.value() + "\"";
  }
  to.Attribute.Text = FromUtf8(attributes);
}

void CopyFromLx(const TLxXmlNode& from, pugi::xml_node to) {
  // Text is appended before every child element, and Attribute.Text is not copied back.
  if (!from.Text.empty()) to.append_child(pugi::node_pcdata).set_value(ToUtf8(from.Text).c_str());
  for (const auto& child : from.Children) {
    CopyFromLx(*child, to.append_child(ToUtf8(child->Name).c_str()));
  }
}
