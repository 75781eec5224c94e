/*
 * Copy assignment for one named resistivity log and for a borehole's set of logs. The set first
 * copies its base part, then its logs.
 */
#include "logdata/Resistradatas.h"

TResistraData& TResistraData::operator=(const TResistraData& other) {
  // Assigning an object to itself leaves it unchanged.
  if (this != &other) {
    Name = other.Name;
    Datas = other.Datas;
  }
  return *this;
}

TResistraData::~TResistraData() = default;

TResistraDatas::TResistraDatas(const String& name, uint32_t code) : TBasicAdditionalData(name, code) {}

TResistraDatas::~TResistraDatas() = default;

TResistraDatas& TResistraDatas::operator=(const TResistraDatas& other) {
  if (this != &other) {
    TBasicAdditionalData::operator=(other);
    Logs = other.Logs;
  }
  return *this;
}
