#include "host/gui/DepthRangeBox.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <algorithm>

#include "host/drawing/LogPages.h"

namespace {
constexpr double kMetre = 100000.0;  // TDepth value of one metre
}

DepthRangeBox::DepthRangeBox(const LogSheet& sheet, QWidget* parent)
    : QGroupBox(sheet.topElevation ? QStringLiteral("標高の範囲") : QStringLiteral("深度の範囲"), parent), sheet_(sheet) {
  setObjectName(QStringLiteral("DepthRangeBox"));
  auto* form = new QFormLayout(this);
  const double top = Shown(sheet_.TopDepth());
  const double bottom = Shown(sheet_.BottomDepth());
  const auto depthBox = [&](const char* name, double value) {
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(QString::fromUtf8(name));
    box->setDecimals(2);
    box->setSuffix(QStringLiteral(" m"));
    box->setRange(std::min(top, bottom), std::max(top, bottom));
    box->setValue(value);
    return box;
  };
  from_ = depthBox("FromBox", top);
  to_ = depthBox("ToBox", bottom);
  form->addRow(QStringLiteral("から(&F)"), from_);
  form->addRow(QStringLiteral("まで(&T)"), to_);
}

void DepthRangeBox::SetDepths(double fromMetres, double toMetres) {
  from_->setValue(fromMetres);
  to_->setValue(toMetres);
}

void DepthRangeBox::OnChange(const std::function<void()>& changed) {
  for (QDoubleSpinBox* box : {from_, to_}) connect(box, &QDoubleSpinBox::valueChanged, this, changed);
}

void DepthRangeBox::Recall(const PrintChoices& choices) {
  if (const auto range = choices.Depths(Elevations())) SetDepths(range->first, range->second);
}

void DepthRangeBox::Keep(PrintChoices& choices) const { choices.SetDepths(FromMetres(), ToMetres(), Elevations()); }

double DepthRangeBox::FromMetres() const { return from_->value(); }

double DepthRangeBox::ToMetres() const { return to_->value(); }

double DepthRangeBox::Shown(int64_t depth) const {
  return (Elevations() ? sheet_.ElevationAt(depth) : depth) / kMetre;
}

LogSheet DepthRangeBox::ChosenSheet() const {
  LogSheet sheet = sheet_;
  if (!Elevations()) {
    LimitDepths(sheet, from_->value(), to_->value());
    return sheet;
  }
  if (from_->value() <= to_->value()) {
    throw PageError(QStringLiteral("標高の範囲 %1〜%2 m は逆か空です")
                        .arg(from_->value(), 0, 'f', 2)
                        .arg(to_->value(), 0, 'f', 2)
                        .toStdString());
  }
  // The boxes hold elevations to the centimetre; the sheet's ends may lie between.
  const double top = *sheet_.topElevation / kMetre;
  const auto depth = [&](double elevation) {
    return std::clamp(top - elevation, sheet_.TopDepth() / kMetre, sheet_.BottomDepth() / kMetre);
  };
  LimitDepths(sheet, depth(from_->value()), depth(to_->value()));
  return sheet;
}
