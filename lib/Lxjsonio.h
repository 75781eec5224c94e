#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lib/Layer.h"
#include "platform/rtl/String.h"

// The in-house JSON value model: a tree of value objects, used for the settings
// exchange with the host. This library reads and writes no JSON text.
//
// The host builds its trees with these same classes, the add-ons read them, and values
// made in one module are destroyed in another through their virtual operations. The
// order of each class's fields and of its virtual operations is therefore shared with
// the host: do not reorder, insert or remove either.
//
// Failure: an unsupported conversion or an invalid argument raises the boolean false
// (`throw false;`, not an exception object). The platform's EConvertError from a text
// that is not an integer passes unchanged. Nothing here catches.

// Kind codes fixed at construction.
inline constexpr int32_t JSON_KIND_OBJECT = 2;
inline constexpr int32_t JSON_KIND_STRING = 8;
inline constexpr int32_t JSON_KIND_INTEGER = 9;
inline constexpr int32_t JSON_KIND_BOOLEAN = 11;

class TLxBasicJsonArray;

// Root of every value. Values are not copied: they live on the heap and belong to the
// container they were added to, or to whoever made them until then.
class TLxBasicJsonObject {
 public:
  TLxBasicJsonObject(const TLxBasicJsonObject&) = delete;
  TLxBasicJsonObject& operator=(const TLxBasicJsonObject&) = delete;

  virtual ~TLxBasicJsonObject();
  // The conversions raise the boolean false here; the scalar classes override the
  // ones they support.
  virtual String AsString() const;
  virtual int32_t AsInteger() const;
  virtual bool AsBoolean() const;

  bool IsData;                          // true for every TLxBasicJsonData
  String Key;                           // member name; empty for array elements and roots
  TLxBasicJsonArray* Parent = nullptr;  // set by Add; null until added
  int32_t Kind;

 protected:
  TLxBasicJsonObject(bool isData, int32_t kind, const String& key);
};

// A container; its children keep their insertion order.
class TLxBasicJsonArray : public TLxBasicJsonObject {
 public:
  TLxBasicJsonArray(int32_t kind, const String& key);
  // Releases the references to the children; a child no other handle holds is destroyed.
  ~TLxBasicJsonArray() override;

  // Appends child and takes ownership of it; see TLxJsonObject::Add.
  virtual bool Add(TLxBasicJsonObject* child) = 0;

  std::vector<std::shared_ptr<TLxBasicJsonObject>> Children;
};

// A container whose children are members with keys.
class TLxJsonObject : public TLxBasicJsonArray {
 public:
  explicit TLxJsonObject(const String& key = String());
  ~TLxJsonObject() override;

  // Sets child's Parent to this object, appends it after the existing children, takes
  // ownership of it and returns true. Keys are not checked: a member without a key, or
  // a second member with an existing key, is simply appended.
  // Raises the boolean false, leaving child untouched, when child is null, already has
  // a Parent, or is this object or one of its ancestors (it would own itself).
  // When memory runs out, child is destroyed and the allocation error passes.
  bool Add(TLxBasicJsonObject* child) override;
};

// A scalar. By itself it supports no conversion.
class TLxBasicJsonData : public TLxBasicJsonObject {
 public:
  TLxBasicJsonData(int32_t kind, const String& key);
  ~TLxBasicJsonData() override;
};

class TLxJsonString : public TLxBasicJsonData {
 public:
  TLxJsonString(const String& key, const String& value);
  ~TLxJsonString() override;

  // The text.
  String AsString() const override;
  // The text read with the platform's StrToInt; raises EConvertError when it is not an
  // integer within the signed 32-bit range.
  int32_t AsInteger() const override;
  // True exactly when the text, lower-cased, is "true" (no trimming).
  bool AsBoolean() const override;

  String Value;
};

class TLxJsonInteger : public TLxBasicJsonData {
 public:
  TLxJsonInteger(const String& key, int32_t value);
  ~TLxJsonInteger() override;

  // Decimal, "-" for negatives, no leading zeros.
  String AsString() const override;
  int32_t AsInteger() const override;
  // Value != 0.
  bool AsBoolean() const override;

  int32_t Value;
};

class TLxJsonBoolean : public TLxBasicJsonData {
 public:
  TLxJsonBoolean(const String& key, bool value);
  ~TLxJsonBoolean() override;

  // "true" or "false".
  String AsString() const override;
  // 1 or 0.
  int32_t AsInteger() const override;
  bool AsBoolean() const override;

  bool Value;
};

// New values on the heap, not yet owned by any container; pass them to a container's Add.
TLxJsonString* NewString(const String& key, const String& text);
TLxJsonInteger* NewInteger(const String& key, int32_t value);
TLxJsonBoolean* NewBoolean(const String& key, bool value);

// Lookups by member key (exact, case-sensitive). Each converts the first member, in
// order, whose Key equals key, whatever its class, so the conversion may raise; def when
// there is no such member. Raise the boolean false when object is null.
String GetString(const TLxJsonObject* object, const String& key, const String& def);
int32_t GetInteger(const TLxJsonObject* object, const String& key, int32_t def);
bool GetBoolean(const TLxJsonObject* object, const String& key, bool def);

// The number of children. Raises the boolean false when container is null.
int32_t Count(const TLxBasicJsonArray* container);

// The child at index when it is a TLxJsonObject, otherwise null. Raises the boolean
// false for an index outside 0 .. Count - 1 and when container is null.
TLxJsonObject* GetObjectAt(const TLxBasicJsonArray* container, int32_t index);
