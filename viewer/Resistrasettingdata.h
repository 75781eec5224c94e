#pragma once

#include <cstdint>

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

// Applies every viewer object of the host's container, in order; a later object
// overrides the members it has. A member of the wrong type raises its conversion
// error, leaving the fields set before it. Returns 1.
int32_t GetSetting(TLxBasicJsonArray* container);

// Appends a new object with "dll_name", "show_log" and "max_resistivity" to the
// container, which owns it from then on. Returns 1.
int32_t BuildSetting(TLxBasicJsonArray* container);
