/*
 * Two spin boxes for the ends of a depth or elevation range, with a red label below that lists
 * what the range cuts from each watched borehole's log. The limits are the sheet's top and bottom
 * in the unit shown. ChosenSheet checks them and turns the range into depths for LimitDepths.
 * Warning reuses ChosenSheet, so the label shows the same refusal the dialogs would. Every change
 * to either box recomputes the label.
 */
#include "host/gui/DepthRangeBox.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QStringList>
#include <algorithm>

#include "host/drawing/LogPages.h"
#include "host/drawing/Units.h"

namespace {

// The boxes take any number of this size, so that no keystroke is dropped on the way to
// one within the limits; the limits are checked apart.
constexpr double kTypable = 1e7;

}  // namespace

DepthRangeBox::DepthRangeBox(const LogSheet& sheet, QWidget* parent)
    : QGroupBox(sheet.topElevation ? QStringLiteral("標高の範囲") : QStringLiteral("深度の範囲"), parent), sheet_(sheet) {
  setObjectName(QStringLiteral("DepthRangeBox"));
  auto* form = new QFormLayout(this);
  const double top = Shown(sheet_.TopDepth());
  const double bottom = Shown(sheet_.BottomDepth());
  // For elevations the top is the higher value, e.g. top 12.00 and bottom −8.00, so the limits are
  // sorted rather than taken in order.
  lowest_ = std::min(top, bottom);
  highest_ = std::max(top, bottom);
  const auto depthBox = [&](const char* name, double value) {
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(QString::fromUtf8(name));
    box->setDecimals(2);
    box->setSuffix(QStringLiteral(" m"));
    box->setRange(-kTypable, kTypable);
    box->setValue(value);
    box->setKeyboardTracking(false);  // the warning follows whole values, not each keystroke
    return box;
  };
  from_ = depthBox("FromBox", top);
  to_ = depthBox("ToBox", bottom);
  form->addRow(QStringLiteral("から(&F)"), from_);
  form->addRow(QStringLiteral("まで(&T)"), to_);
  warning_ = new QLabel(this);
  warning_->setObjectName(QStringLiteral("RangeWarning"));
  warning_->setWordWrap(true);
  warning_->setStyleSheet(QStringLiteral("color: #b00000"));
  form->addRow(warning_);
  for (const LogSheet::Panel& panel : sheet_.panels) warnFor_.push_back(panel.borehole);
  // The warning is hooked up before the first update, so the label is right from the start.
  OnChange([this] { UpdateWarning(); });
  UpdateWarning();
}

void DepthRangeBox::SetDepths(double fromMetres, double toMetres) {
  from_->setValue(fromMetres);
  to_->setValue(toMetres);
}

void DepthRangeBox::OnChange(const std::function<void()>& changed) {
  for (QDoubleSpinBox* box : {from_, to_}) connect(box, &QDoubleSpinBox::valueChanged, this, changed);
}

void DepthRangeBox::Recall(const PrintChoices& choices) {
  if (const auto range = choices.Depths(sheet_)) SetDepths(range->first, range->second);
}

void DepthRangeBox::Keep(PrintChoices& choices) const { choices.SetDepths(sheet_, FromMetres(), ToMetres()); }

double DepthRangeBox::FromMetres() const { return from_->value(); }

double DepthRangeBox::ToMetres() const { return to_->value(); }

double DepthRangeBox::Shown(int64_t depth) const {
  return DepthMetres(Elevations() ? sheet_.ElevationAt(depth) : depth);
}

void DepthRangeBox::CheckLimits() const {
  const QString what = Elevations() ? QStringLiteral("標高") : QStringLiteral("深度");
  for (const auto& [end, box] : {std::pair{QStringLiteral("から"), from_}, std::pair{QStringLiteral("まで"), to_}}) {
    const double value = box->value();
    // Half a centimetre of leeway: the boxes round to two decimals, so a limit of 10.004 shown as
    // 10.00 still passes.
    if (value >= lowest_ - 0.005 && value <= highest_ + 0.005) continue;
    // For elevations the higher limit is named first, matching the order the boxes ask for.
    throw PageError(QStringLiteral("%1 %2 m は柱状図の%3 (%4〜%5 m) の外です")
                        .arg(end, MetresText(value), what, MetresText(Elevations() ? highest_ : lowest_),
                             MetresText(Elevations() ? lowest_ : highest_))
                        .toStdString());
  }
}

LogSheet DepthRangeBox::ChosenSheet() const {
  CheckLimits();
  LogSheet sheet = sheet_;
  if (!Elevations()) {
    // The clamp removes the leeway CheckLimits allowed, so LimitDepths never sees a depth past the
    // sheet.
    LimitDepths(sheet, std::clamp(from_->value(), lowest_, highest_), std::clamp(to_->value(), lowest_, highest_));
    return sheet;
  }
  // Elevations must fall from first to second; equal ends make an empty range.
  if (from_->value() <= to_->value()) {
    throw PageError(QStringLiteral("標高の範囲 %1〜%2 m は逆か空です")
                        .arg(from_->value(), 0, 'f', 2)
                        .arg(to_->value(), 0, 'f', 2)
                        .toStdString());
  }
  // The boxes hold elevations to the centimetre; the sheet's ends may lie between.
  const double top = DepthMetres(*sheet_.topElevation);
  // Depth is the top elevation less the elevation: with the top at 12.00, an elevation of 10.50 is
  // 1.50 m deep.
  const auto depth = [&](double elevation) {
    return std::clamp(top - elevation, DepthMetres(sheet_.TopDepth()), DepthMetres(sheet_.BottomDepth()));
  };
  LimitDepths(sheet, depth(from_->value()), depth(to_->value()));
  return sheet;
}

void DepthRangeBox::WarnFor(const std::vector<TBoringLogData*>& boreholes) {
  warnFor_ = boreholes;
  UpdateWarning();
}

QString DepthRangeBox::Warning() const {
  LogSheet chosen;
  try {
    chosen = ChosenSheet();
  } catch (const PageError& error) {
    // A range that cannot be used shows its PageError text in place of the cuts.
    return QString::fromUtf8(error.what());
  }
  QStringList lines;
  for (const LogSheet::Panel& panel : sheet_.panels) {
    if (panel.borehole == nullptr || std::find(warnFor_.begin(), warnFor_.end(), panel.borehole) == warnFor_.end()) {
      continue;
    }
    // The log's own depths, from its collar to its end, against the depths chosen.
    const int64_t top = static_cast<int64_t>(chosen.TopDepth()) - panel.drop;
    const int64_t bottom = static_cast<int64_t>(chosen.BottomDepth()) - panel.drop;
    QStringList cut;
    // A range that misses the log entirely cuts all of it, from 0 to its end.
    if (top >= panel.logBottom || bottom <= 0) {
      cut << QStringLiteral("%1〜%2 m").arg(MetresText(0), DepthValueText(panel.logBottom));
    } else {
      if (top > 0) cut << QStringLiteral("%1〜%2 m").arg(MetresText(0), DepthValueText(top));
      if (bottom < panel.logBottom) {
        cut << QStringLiteral("%1〜%2 m").arg(DepthValueText(bottom), DepthValueText(panel.logBottom));
      }
    }
    if (!cut.isEmpty()) {
      lines << QStringLiteral("%1 の %2 は範囲外です")
                   .arg(QString::fromStdU16String(panel.borehole->BoringName), cut.join(QStringLiteral(" と ")));
    }
  }
  return lines.join(u'\n');
}

void DepthRangeBox::UpdateWarning() { warning_->setText(Warning()); }
