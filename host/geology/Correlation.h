#pragma once

#include <QString>
#include <cstddef>
#include <set>
#include <vector>

#include "host/geology/Room.h"
#include "host/geology/BedBorehole.h"

// Which boundaries of neighbouring boreholes of a section are joined. A borehole's units
// are its stratigraphic units (地層岩体区分) when the file gives them, else its layers by
// soil class (the symbol a layer is drawn with: 細砂 and 砂 are one class; a name of no
// class stands for itself), consecutive stretches of one unit taken as one. Between two
// neighbours that both have stratigraphic units these are joined, else the soil classes:
// the first stretch of a unit in one with the first in the other, the second with the
// second, and so on. A boundary is joined by a solid line where both boreholes show it
// (neither the ground surface nor the bottom of a hole that ends in the unit); a
// stretch the neighbour lacks pinches out: its boundaries run, dashed, to a point
// halfway between the two at the middle of the stretch.

// A stretch of one unit in one borehole, in metres below its collar.
struct CorrelationUnit {
  QString key;   // what is compared: the unit's name, or the word of its soil class (SoilClassName)
  QString name;  // what the user reads
  double top = 0;
  double bottom = 0;
  bool topShown = false;
  bool bottomShown = false;
};

// The borehole's stretches of stratigraphic units when stratigraphic is set and it has
// any, else of soil classes.
std::vector<CorrelationUnit> CorrelationUnits(const BedBorehole& geology, bool stratigraphic);

// A line between borehole `left` and the next, its ends in metres below each collar.
struct CorrelationLine {
  enum class Kind {
    Solid,            // from the left borehole's boundary to the right one's
    PinchesOutRight,  // from the left borehole to halfway, at toDepth below the left collar
    PinchesOutLeft,   // from the right borehole to halfway, at fromDepth below the right collar
  };
  size_t left = 0;
  Kind kind = Kind::Solid;
  double leftDepth = 0;   // below the left collar (Solid, PinchesOutRight)
  double rightDepth = 0;  // below the right collar (Solid, PinchesOutLeft)
  double endDepth = 0;    // a pinch-out's end, below the collar of the borehole it starts from
  QString unit;
};

// The units a section through the boreholes joins (by CorrelationUnit::key: a
// stratigraphic unit's or a soil class's name), in the order they are first met.
std::vector<QString> CorrelatedUnits(const std::vector<const BedBorehole*>& boreholes);

// The lines between each borehole and the next; a borehole without geology (null) is
// joined to nothing, and neither is a unit of unjoined.
std::vector<CorrelationLine> Correlate(const std::vector<const BedBorehole*>& boreholes,
                                       const std::set<QString>& unjoined = {});
