#include "lib/Boriohelper.h"

#include "lib/Lxerror.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IntConvert.h"

namespace {

bool IsLenientInt(const String& text) {
  return StrToIntDef(text, NO_VALUE) != NO_VALUE;
}

// IsNumericText lets through a part after the point that the integer conversion
// takes but that is no run of digits ("5.-5", "5. 5"); reading it would shift the
// number, so such a text has no value.
bool HasDigitFraction(const String& text) {
  const size_t point = text.find(u'.');
  if (point == String::npos) return true;
  for (size_t i = point + 1; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
  }
  return true;
}

const String kEmpty;

const String& TextOf(const TElementReader& reader) { return reader.Current != nullptr ? reader.Current->Text : kEmpty; }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// [+-]digits[.digits] with one to nine digits on each side: what the data files hold.
// Such a text is numeric and has a digit fraction, and neither part can reach the
// 32-bit limits or NO_VALUE, so both checks can be skipped.
bool IsShortPlainNumber(const String& text) {
  size_t i = !text.empty() && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
  size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == start || i - start > 9) return false;
  if (i == text.size()) return true;
  if (text[i] != u'.') return false;
  start = ++i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i == text.size() && i > start && i - start <= 9;
}

// Sets value from the current child's text when it is a readable number.
void ReadInto(const TElementReader& reader, TFixFloat& value) {
  const String& text = TextOf(reader);
  if (!IsShortPlainNumber(text) && (!IsNumericText(text) || !HasDigitFraction(text))) return;
  try {
    value.SetText(text);
  } catch (const EConvertError&) {
    value.SetNoValue();  // beyond the range of the value's scale
  }
}

}  // namespace

TElementReader::TElementReader(TLxXmlNode* node, bool sequential) : Node(node), Sequential(sequential) {
  if (Node != nullptr) Node->ResetCursor();
}

bool TElementReader::MoveTo(const String& name, const String& message) {
  if (Sequential) {
    if (Found) {
      Current = Node->Next();
    } else {
      Found = true;
    }
    Found = Check(name, false, message);
    return Found;
  }
  if (TLxXmlNode* child = Node->FindFirst(name)) {
    Current = child;
    Found = true;
    CurrentName = name;
  } else {
    Found = false;
  }
  Restart = true;
  return Found;
}

bool TElementReader::MoveNext(const String& name, const String& message) {
  if (Sequential) {
    if (Found) {
      Current = Node->Next();
    } else {
      Found = true;
    }
    Found = Check(name, true, message);
    return Found;
  }
  TLxXmlNode* child = (Restart || name != CurrentName) ? Node->FindFirst(name) : Node->FindNext();
  if (child != nullptr) {
    Current = child;
    Found = true;
    CurrentName = name;
  } else {
    Found = false;
  }
  Restart = false;
  return Found;
}

bool TElementReader::Check(const String& name, bool optional, const String& message) {
  CurrentName = name;
  return CheckElement(Current, name, optional, message);
}

String TElementReader::CurrentText() const { return TextOf(*this); }

int32_t TElementReader::CurrentInt(int32_t def) const {
  const String& text = TextOf(*this);
  return text.empty() ? def : StrToIntDef(text, def);
}

bool CheckElement(TLxXmlNode* node, const String& name, bool optional, const String& message) {
  if (node != nullptr && node->Name == name) return true;
  if (optional) return false;
  return AddError(message.empty() ? name + u"がありません" : message, String(), String());
}

bool IsNumericText(const String& text) {
  if (text.empty()) return false;
  const size_t point = text.find(u'.');
  if (point == String::npos) return IsLenientInt(text);
  return IsLenientInt(text.substr(0, point)) && IsLenientInt(text.substr(point + 1));
}

TFixFloat ReadFixFloat(const TElementReader& reader, uint16_t decimals) {
  TFixFloat value(decimals, NO_VALUE, 0x202);
  ReadInto(reader, value);
  return value;
}

TDepth ReadDepth(const TElementReader& reader) {
  TDepth depth;
  ReadInto(reader, depth);
  return depth;
}

TLxXmlNode* AddTextChild(TLxXmlNode* node, const String& name, const String& text) {
  TLxXmlNode* child = node->AddChild(name);
  child->Text = text;
  return child;
}
