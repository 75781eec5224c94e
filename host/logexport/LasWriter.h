#pragma once

#include <QDate>
#include <string>

#include "host/logexport/BoreholeCurves.h"
#include "host/logexport/Room.h"

// The null value of the files written: no reading of the program can take it (values
// have one decimal or none).
inline constexpr char kLasNull[] = "-999.25";

// A borehole's curves as a LAS 2.0 file (WRAP NO), UTF-8 without a byte-order mark, CR
// LF: ~Version, ~Well (STRT, STOP, STEP, which is 0 when the depths are not evenly
// spaced, NULL, WELL, DATE and the other items the standard asks for, empty), ~Curve
// (DEPT.M, then each curve under LasMnemonics, SP in MV, the logs in OHMM, each
// described by its name) and ~Ascii: one line per depth that any curve has, in
// increasing depth, with the null value where a curve has no reading there. A depth that
// a curve holds more than once gives as many lines. date is the ~Well's DATE.
// REQUIRES: curves.HasValues().
std::string LasFileText(const BoreholeCurves& curves, bool asciiMnemonics, const QDate& date);
