#pragma once

#include <cstdint>
#include <vector>

#include "host/logexport/Room.h"
#include "hostapi/Boringlogdata.h"
#include "platform/rtl/String.h"

// One reading as a file carries it: its depth in whole centimetres (the key lines are
// ordered and joined by) and the texts the program writes for it.
struct CurveReading {
  int64_t centimetres = 0;
  String depth;  // two decimals
  String value;  // empty for a reading without a value
};

// One curve of a borehole: the spontaneous potential (whole mV) or a resistivity log
// (Ω-m, one decimal), its readings in increasing depth (readings at one depth in the
// order they are stored).
struct Curve {
  String name;
  bool potential = false;
  std::vector<CurveReading> readings;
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
