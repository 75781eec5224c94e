#pragma once

#include <cstdint>

#include "lib/Layer.h"
#include "platform/rtl/String.h"

// The reserved integer that marks a missing number; its text form is the empty text.
inline constexpr int32_t NO_VALUE = -2147483640;  // 0x80000008

// Abstract root of the single values. Each value may hold no value (NO_VALUE).
class TBasicDataObject {
 public:
  virtual String GetText() const = 0;
  virtual ~TBasicDataObject();
  virtual void SetText(const String& text) = 0;

 protected:
  TBasicDataObject() = default;
  TBasicDataObject(const TBasicDataObject&) = default;
  TBasicDataObject& operator=(const TBasicDataObject&) = default;
};

class TBasicNumeric : public TBasicDataObject {
 protected:
  using TBasicDataObject::TBasicDataObject;
};

// A number with 1 to 8 decimals, held as Value = number * 10^Decimals. Conversions
// truncate toward zero; nothing rounds.
class TFixFloat : public TBasicNumeric {
 public:
  // Raises the boolean false when decimals is 0 or above 8.
  TFixFloat(uint16_t decimals, int32_t value, int32_t attr);
  TFixFloat(const TFixFloat& other) = default;
  // Copies Value and Decimals; Attr stays as it was.
  TFixFloat& operator=(const TFixFloat& other);
  // Sets the value through the virtual SetText, so a TDepth parses as a depth.
  TFixFloat& operator=(const String& text);

  String GetText() const override;
  // Raises EConvertError for text that is not a number of this form, or whose scaled
  // value leaves the signed 32-bit range; the value is then unchanged.
  void SetText(const String& text) override;

  void SetNoValue() { Value = NO_VALUE; }
  bool HasValue() const { return Value != NO_VALUE; }
  // Raises EConvertError when x scaled leaves the signed 32-bit range.
  void SetFloat(double x);
  // Callers test for NO_VALUE first.
  long double GetFloat() const;

  int32_t Attr;
  int32_t Value;
  uint16_t Decimals;
};

// A length in metres.
class TMeter : public TFixFloat {
 public:
  using TFixFloat::TFixFloat;
  using TFixFloat::operator=;
};

// A depth in metres with 5 decimals, written with 2 (truncated centimetres).
class TDepth : public TMeter {
 public:
  explicit TDepth(int32_t scaled = NO_VALUE);
  explicit TDepth(const String& text);
  TDepth(const TDepth& other) = default;
  TDepth& operator=(const TDepth& other) = default;  // TFixFloat's: Value and Decimals
  using TFixFloat::operator=;

  String GetText() const override;
};

// A record keyed by a depth.
class TBasicDepthDataObject {
 public:
  TBasicDepthDataObject() = default;
  TBasicDepthDataObject(const TBasicDepthDataObject&) = default;
  TBasicDepthDataObject& operator=(const TBasicDepthDataObject&) = default;
  virtual ~TBasicDepthDataObject();

  TDepth Depth;
};

class TDepthIntObject : public TBasicDepthDataObject {
 public:
  int32_t Value = 0;
};

class TDepthTextObject : public TBasicDepthDataObject {
 public:
  String Text;
};

// The decimal text of an integer, or the empty text for NO_VALUE.
String IntValueText(int32_t value);
