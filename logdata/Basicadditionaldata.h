#pragma once

#include <cstdint>

#include "logdata/Layer.h"
#include "platform/rtl/String.h"

// Base of every additional-data object the host holds. Never instantiated by itself.
class TBasicAdditionalData {
 public:
  TBasicAdditionalData(const String& name, uint32_t code);
  virtual ~TBasicAdditionalData();
  virtual String GetName() const;
  virtual uint32_t GetCode() const;
  virtual int32_t GetTag() const;
  virtual void SetTag(int32_t tag);

  // Copies Name, Code and Tag.
  TBasicAdditionalData& operator=(const TBasicAdditionalData& other);

 protected:
  TBasicAdditionalData(const TBasicAdditionalData&) = default;

 private:
  String Name;
  uint32_t Code;
  int32_t Tag = 0;
};
