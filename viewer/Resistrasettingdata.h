#pragma once

#include <cstdint>

#include "viewer/Layer.h"

class TLxBasicJsonArray;

// The viewer's display settings of the resistivity column.
class TResistraSettingData {
 public:
  virtual ~TResistraSettingData();

  bool ShowLog = true;          // logarithmic scale
  int32_t MaxResistivity = 100;  // Ω-m at the right edge of the column
};

// The library's one settings record, made with the defaults on first use.
TResistraSettingData* GetSettingData();

// Behind the exports get_setting and build_setting, whose contracts
// boundary/Addonexports.h states.
int32_t GetSetting(TLxBasicJsonArray* container);
int32_t BuildSetting(TLxBasicJsonArray* container);
