#pragma once

#include <QString>

#include "host/geology/BedBorehole.h"
#include "host/geology/Room.h"

// The N value of a test as the column and the read-out write it: blows/penetration in cm
// for a test that went in less than 30 cm ("50/26", "50/0"); otherwise the value, whole,
// or with one decimal when fractional is set (a file whose blow counts are fractional),
// and an arrow when over 50 ("54→"). Empty for a test without an N value.
QString NValueText(const BedPenetrationTest& test, bool fractional);

// True when one of the borehole's blow counts is not a whole number.
bool HasFractionalBlows(const BedBorehole& geology);
