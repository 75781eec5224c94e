#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/logexport/Room.h"
#include "hostapi/Boringlogdata.h"
#include "platform/rtl/String.h"

// One reading as the data objects hold it: its depth in 10^-5 m (as TDepth) and its
// value in the curve's unit (whole mV, or tenths of Ω-m), none for a reading without one.
struct CurveReading {
  int32_t depth = 0;
  std::optional<int32_t> value;

  // The depth in whole centimetres, truncated as its text shows them: the key lines
  // are ordered and joined by.
  int64_t Centimetres() const { return depth / 1000; }
  // The depth as the files write it, with two decimals.
  String DepthText() const;
};

// One curve of a borehole: the spontaneous potential (whole mV) or a resistivity log
// (Ω-m, one decimal), its readings in increasing depth (readings at one depth in the
// order they are stored).
struct Curve {
  String name;
  bool potential = false;
  std::vector<CurveReading> readings;

  // A reading's value as the files write it; empty for a reading without one.
  String ValueText(const CurveReading& reading) const;
};

// What a borehole's data objects hold, as the export files carry it: the potential
// first when the borehole has a potential log with readings, then each resistivity
// log in stored order. Readings without a depth are left out: no file can place them.
struct BoreholeCurves {
  String name;
  std::vector<Curve> curves;

  // True when some curve has a reading with a value: otherwise a file would hold nothing
  // that reads back.
  bool HasValues() const;
};

// Reads the borehole's potential and resistivity objects (none is no curve).
BoreholeCurves ReadCurves(TBoringLogData* borehole);
