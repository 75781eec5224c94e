/*
 * Implements the base additional-data object: the constructor fixes a name and a code, and the tag
 * starts at 0. Each field has a plain virtual accessor, and assignment copies all three fields.
 */
#include "logdata/Basicadditionaldata.h"

TBasicAdditionalData::TBasicAdditionalData(const String& name, uint32_t code) : Name(name), Code(code) {}

TBasicAdditionalData::~TBasicAdditionalData() = default;

String TBasicAdditionalData::GetName() const { return Name; }

uint32_t TBasicAdditionalData::GetCode() const { return Code; }

int32_t TBasicAdditionalData::GetTag() const { return Tag; }

void TBasicAdditionalData::SetTag(int32_t tag) { Tag = tag; }

TBasicAdditionalData& TBasicAdditionalData::operator=(const TBasicAdditionalData& other) {
  // Assigning an object to itself leaves it unchanged.
  if (this != &other) {
    Name = other.Name;
    Code = other.Code;
    Tag = other.Tag;
  }
  return *this;
}
