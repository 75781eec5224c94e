#include "lib/Lxjsonio.h"

#include <cstddef>

#include "platform/rtl/IntConvert.h"

namespace {

// The model's only failure signal: the boolean false as the exception payload.
[[noreturn]] void RaiseFalse() { throw false; }

// "true" in any mix of cases. Only ASCII letters lower-case to t, r, u or e, so an
// ASCII comparison gives the same answer as a full lower-casing.
bool IsTrueText(const String& text) {
  static constexpr char16_t kTrue[] = u"true";
  if (text.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != kTrue[i]) return false;
  }
  return true;
}

// The first member with that key, or null. Null children (only a host that fills
// Children by hand could make one) have no key and never match.
const TLxBasicJsonObject* FindMember(const TLxJsonObject* object, const String& key) {
  if (object == nullptr) RaiseFalse();
  for (const auto& child : object->Children) {
    if (child && child->Key == key) return child.get();
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- TLxBasicJsonObject

TLxBasicJsonObject::TLxBasicJsonObject(bool isData, int32_t kind, const String& key)
    : IsData(isData), Key(key), Kind(kind) {}

TLxBasicJsonObject::~TLxBasicJsonObject() = default;

String TLxBasicJsonObject::AsString() const { RaiseFalse(); }
int32_t TLxBasicJsonObject::AsInteger() const { RaiseFalse(); }
bool TLxBasicJsonObject::AsBoolean() const { RaiseFalse(); }

// ---------------------------------------------------------------- containers

TLxBasicJsonArray::TLxBasicJsonArray(int32_t kind, const String& key)
    : TLxBasicJsonObject(false, kind, key) {}

TLxBasicJsonArray::~TLxBasicJsonArray() {
  // A child that someone else still holds must not point back at a dead container.
  for (const auto& child : Children) {
    if (child && child->Parent == this) child->Parent = nullptr;
  }
}

TLxJsonObject::TLxJsonObject(const String& key) : TLxBasicJsonArray(JSON_KIND_OBJECT, key) {}

TLxJsonObject::~TLxJsonObject() = default;

bool TLxJsonObject::Add(TLxBasicJsonObject* child) {
  if (child == nullptr || child->Parent != nullptr) RaiseFalse();
  for (const TLxBasicJsonObject* p = this; p != nullptr; p = p->Parent) {
    if (p == child) RaiseFalse();
  }
  // If either allocation fails, the handle (or the temporary) destroys child and the
  // container is unchanged.
  Children.push_back(std::shared_ptr<TLxBasicJsonObject>(child));
  child->Parent = this;
  return true;
}

// ---------------------------------------------------------------- scalars

TLxBasicJsonData::TLxBasicJsonData(int32_t kind, const String& key)
    : TLxBasicJsonObject(true, kind, key) {}

TLxBasicJsonData::~TLxBasicJsonData() = default;

TLxJsonString::TLxJsonString(const String& key, const String& value)
    : TLxBasicJsonData(JSON_KIND_STRING, key), Value(value) {}

TLxJsonString::~TLxJsonString() = default;

String TLxJsonString::AsString() const { return Value; }
int32_t TLxJsonString::AsInteger() const { return StrToInt(Value); }
bool TLxJsonString::AsBoolean() const { return IsTrueText(Value); }

TLxJsonInteger::TLxJsonInteger(const String& key, int32_t value)
    : TLxBasicJsonData(JSON_KIND_INTEGER, key), Value(value) {}

TLxJsonInteger::~TLxJsonInteger() = default;

String TLxJsonInteger::AsString() const { return IntToStr(Value); }
int32_t TLxJsonInteger::AsInteger() const { return Value; }
bool TLxJsonInteger::AsBoolean() const { return Value != 0; }

TLxJsonBoolean::TLxJsonBoolean(const String& key, bool value)
    : TLxBasicJsonData(JSON_KIND_BOOLEAN, key), Value(value) {}

TLxJsonBoolean::~TLxJsonBoolean() = default;

String TLxJsonBoolean::AsString() const { return Value ? u"true" : u"false"; }
int32_t TLxJsonBoolean::AsInteger() const { return Value ? 1 : 0; }
bool TLxJsonBoolean::AsBoolean() const { return Value; }

// ---------------------------------------------------------------- free functions

TLxJsonString* NewString(const String& key, const String& text) {
  return new TLxJsonString(key, text);
}

TLxJsonInteger* NewInteger(const String& key, int32_t value) {
  return new TLxJsonInteger(key, value);
}

TLxJsonBoolean* NewBoolean(const String& key, bool value) {
  return new TLxJsonBoolean(key, value);
}

String GetString(const TLxJsonObject* object, const String& key, const String& def) {
  const TLxBasicJsonObject* member = FindMember(object, key);
  return member != nullptr ? member->AsString() : def;
}

int32_t GetInteger(const TLxJsonObject* object, const String& key, int32_t def) {
  const TLxBasicJsonObject* member = FindMember(object, key);
  return member != nullptr ? member->AsInteger() : def;
}

bool GetBoolean(const TLxJsonObject* object, const String& key, bool def) {
  const TLxBasicJsonObject* member = FindMember(object, key);
  return member != nullptr ? member->AsBoolean() : def;
}

int32_t Count(const TLxBasicJsonArray* container) {
  if (container == nullptr) RaiseFalse();
  // More than 2^31 - 1 children would need tens of gigabytes of handles; the
  // conversion is well defined (modular) in C++20 regardless.
  return static_cast<int32_t>(container->Children.size());
}

TLxJsonObject* GetObjectAt(const TLxBasicJsonArray* container, int32_t index) {
  if (container == nullptr || index < 0 ||
      static_cast<size_t>(index) >= container->Children.size()) {
    RaiseFalse();
  }
  return dynamic_cast<TLxJsonObject*>(container->Children[static_cast<size_t>(index)].get());
}
