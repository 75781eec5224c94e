/*
 * Turns a penetration test into the text of its N value. A short drive is written as blows over
 * centimetres; otherwise the value is written whole or to one decimal, with an arrow past the
 * scale.
 */
#include "host/geology/NValueText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNMax = 50;  // the N values' scale; beyond it the value has an arrow

// A whole value below a billion prints without decimals, so 50 gives "50"; any other value gets
// one decimal, so 26.5 gives "26.5".
QString NumberText(double value) {
  return value == std::floor(value) && std::abs(value) < 1e9 ? QString::number(static_cast<long long>(value))
                                                              : QString::number(value, 'f', 1);
}

}  // namespace

QString NValueText(const BedPenetrationTest& test, bool fractional) {
  if (!test.nValue) return QString();
  const auto number = [fractional](double value) {
    return fractional ? QString::number(value, 'f', 1) : NumberText(std::round(value));
  };
  // Only a test with both counts and under 30 cm takes the fraction form: 50 blows at 26 cm gives
  // "50/26".
  if (test.blows && test.penetrationCm && *test.penetrationCm < 30) {
    return number(*test.blows) + QStringLiteral("/") + NumberText(*test.penetrationCm);
  }
  return number(*test.nValue) + (*test.nValue > kNMax ? QStringLiteral("→") : QString());
}

bool HasFractionalBlows(const BedBorehole& geology) {
  return std::any_of(geology.penetrationTests.begin(), geology.penetrationTests.end(),
                     [](const BedPenetrationTest& test) { return test.blows && *test.blows != std::floor(*test.blows); });
}
