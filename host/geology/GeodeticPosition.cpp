/*
 * Converts a BED file's degrees, minutes and seconds to JGD2011 latitude and longitude with PROJ.
 * Jgd2011Position checks both angles with Degrees and maps the 測地系 code to an EPSG code with
 * SourceSystem. It then builds a transformation to EPSG:6668 in a new context and converts the
 * point. Every failure is thrown as a PositionError with a message for the user. The deleters let
 * unique_ptr release the context and the transformation on each exit.
 */
#include "host/geology/GeodeticPosition.h"

#include <proj.h>

#include <QString>
#include <cmath>
#include <memory>
#include <string>

namespace {

struct ContextDeleter {
  void operator()(PJ_CONTEXT* context) const { proj_context_destroy(context); }
};
struct TransformDeleter {
  void operator()(PJ* transform) const { proj_destroy(transform); }
};

// The EPSG code of the geographic system of a 測地系 code, or none.
const char* SourceSystem(const std::string& code) {
  bool ok = false;
  // The text is trimmed and read as an integer, so "02" gives 2 and anything that is not a number
  // gives none.
  const int number = QString::fromStdString(code).trimmed().toInt(&ok);
  if (!ok) return nullptr;
  switch (number) {
    case 0: return "EPSG:4301";  // Tokyo
    case 1: return "EPSG:4612";  // JGD2000
    case 2: return "EPSG:6668";  // JGD2011
    default: return nullptr;
  }
}

// Degrees of an angle whose every part is given, within 0 to limit degrees.
double Degrees(const BedAngle& angle, const char* what, double limit) {
  if (!angle.degrees || !angle.minutes || !angle.seconds) {
    throw PositionError(std::string(what) + "の度・分・秒がそろっていません");
  }
  const double degrees = *angle.degrees, minutes = *angle.minutes, seconds = *angle.seconds;
  // Only the seconds may carry a fraction; degrees and minutes must be whole. For example, 35° 30'
  // 15.5" gives 35 + 0.5 + 0.0043056 = 35.5043056.
  if (degrees < 0 || minutes < 0 || minutes >= 60 || seconds < 0 || seconds >= 60 ||
      degrees != std::floor(degrees) || minutes != std::floor(minutes)) {
    throw PositionError(std::string(what) + "の度・分・秒が範囲外です (分と秒は 0 以上 60 未満)");
  }
  const double value = degrees + minutes / 60 + seconds / 3600;
  // The limit applies to the sum, so 90° 0' 1" is refused as a latitude.
  if (value > limit) {
    throw PositionError(std::string(what) + " " + QString::number(value, 'f', 6).toStdString() + "° は " +
                        std::to_string(static_cast<int>(limit)) + "° を超えています");
  }
  return value;
}

bool AnyPart(const BedAngle& angle) { return angle.degrees || angle.minutes || angle.seconds; }

}  // namespace

std::optional<GeoPoint> Jgd2011Position(const BedPosition& position) {
  // None is returned only when neither angle has any part. An angle given in part throws through
  // Degrees before the 測地系 is looked at.
  if (!AnyPart(position.latitude) && !AnyPart(position.longitude)) return std::nullopt;
  const double latitude = Degrees(position.latitude, "緯度", 90);
  const double longitude = Degrees(position.longitude, "経度", 180);
  if (!position.geodeticSystem) throw PositionError("測地系がありません");
  const char* source = SourceSystem(*position.geodeticSystem);
  if (source == nullptr) {
    throw PositionError("測地系「" + *position.geodeticSystem + "」は使えません (0: 日本測地系, 1: JGD2000, 2: JGD2011)");
  }
  // A context of its own: PROJ's default one is not for several threads.
  const std::unique_ptr<PJ_CONTEXT, ContextDeleter> context(proj_context_create());
  // The context is declared first, so the transformation is destroyed before its context.
  std::unique_ptr<PJ, TransformDeleter> transform(proj_create_crs_to_crs(context.get(), source, "EPSG:6668", nullptr));
  // Normalising puts longitude first in the axis order, which is why the point is given as
  // (longitude, latitude) and lam is read as longitude. If normalising fails, transform becomes
  // null and the check below throws.
  if (transform) transform.reset(proj_normalize_for_visualization(context.get(), transform.get()));
  if (!transform) throw PositionError(std::string("座標変換を用意できません (PROJ: ") + source + ")");
  const PJ_COORD converted = proj_trans(transform.get(), PJ_FWD, proj_coord(longitude, latitude, 0, 0));
  // A non-finite result is refused rather than returned.
  if (!std::isfinite(converted.lp.lam) || !std::isfinite(converted.lp.phi)) {
    throw PositionError("位置を JGD2011 に変換できません");
  }
  // phi is the latitude and lam the longitude, in the order GeoPoint declares them.
  return GeoPoint{converted.lp.phi, converted.lp.lam};
}
