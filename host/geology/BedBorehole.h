#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/geology/Room.h"

// One borehole of boring exchange data as read from a BED file. Texts are UTF-8; depths
// are metres below the collar. What the file does not give is std::nullopt, never zero.

// An angle as the file writes it: degrees, minutes and seconds, each given or not.
struct BedAngle {
  std::optional<double> degrees;
  std::optional<double> minutes;
  std::optional<double> seconds;
};

struct BedPosition {
  BedAngle longitude;
  BedAngle latitude;
  std::optional<std::string> geodeticSystem;  // the file's code, as written
};

// A stretch of the hole: its top is the bottom of the one above it (0 for the first).
struct BedLayer {
  double top = 0;
  double bottom = 0;
  std::optional<std::string> name;
  std::optional<std::string> symbol;
  std::optional<std::string> secondName;  // 2.10 gives a layer a second soil name
};

// A stretch of the hole with what the file says of it: a text, a number, or both.
struct BedInterval {
  double top = 0;
  double bottom = 0;
  std::optional<std::string> text;
  std::optional<double> value;
};

struct BedColour {
  double top = 0;
  double bottom = 0;
  std::optional<std::string> name;
};

// The largest N value kept: the blow count for 30 cm of a test that went in a
// thousandth of that, or in nothing (50 blows for 0 cm).
inline constexpr double kMaxNValue = 10000;

// One 10 cm of a standard penetration test: the blows and how far they drove the
// sampler, where the file gives them.
struct BedIncrement {
  std::optional<double> blows;
  std::optional<double> penetrationCm;
};

struct BedPenetrationTest {
  double depth = 0;                     // where the test starts
  std::optional<double> blows;          // total blow count (whole in all files but a few)
  std::optional<double> penetrationCm;  // total penetration of those blows
  // The blow count for 30 cm: blows × 30 / penetration when the sampler went in less
  // than 30 cm (written blows/penetration, 50/26), otherwise the blow count; kMaxNValue
  // at most, which is also the value of blows that did not move the sampler at all
  // (50/0). None when either is missing, or neither blows nor penetration were made.
  std::optional<double> nValue;
  std::array<BedIncrement, 3> increments{};  // 0–10, 10–20 and 20–30 cm
};

struct BedWaterLevel {
  double depth = 0;                   // metres below the collar; negative above it (artesian)
  std::optional<std::string> date;    // as the file writes it
  // How far the drilling was (削孔状況, 掘削状況 before 4.00) and the kind of level
  // (水位種別コード, else 水位種別備考), as written.
  std::optional<std::string> drilling;
  std::optional<std::string> kind;
  bool flowing = false;  // the file says 自噴
};

struct BedBorehole {
  std::string version;  // the file's DTD_version, as written
  std::optional<std::string> boreholeName;
  std::optional<std::string> surveyName;
  BedPosition position;
  std::optional<double> collarElevation;  // metres above the datum
  std::optional<double> totalLength;      // metres drilled
  std::vector<BedLayer> layers;           // top to bottom, never empty
  std::vector<BedColour> colours;
  std::vector<BedPenetrationTest> penetrationTests;
  std::vector<BedWaterLevel> waterLevels;
  // Kept for the columnar section to come, each as the file gives it: 地層岩体区分 (the
  // stratigraphic unit's name), 観察記事 (the description), 相対密度稠度 (the relative
  // density's or consistency's state), 岩級区分 (the rock class), RQD (%), コア採取率 (%),
  // and the velocities of PS logging, P波試験 and S波試験 (as written, km/s).
  std::vector<BedInterval> stratigraphicUnits;
  std::vector<BedInterval> descriptions;
  std::vector<BedInterval> relativeDensities;
  std::vector<BedInterval> rockClasses;
  std::vector<BedInterval> rqd;
  std::vector<BedInterval> coreRecovery;
  std::vector<BedInterval> pWaveVelocities;
  std::vector<BedInterval> sWaveVelocities;
  // What was left out or could not be read, one line each, for the user.
  std::vector<std::string> problems;
};
