#include "host/gui/DepthRangeBox.h"

#include <QDoubleSpinBox>
#include <QFormLayout>

#include "host/drawing/LogPages.h"

namespace {
constexpr double kMetre = 100000.0;  // TDepth value of one metre
}

DepthRangeBox::DepthRangeBox(const LogSheet& sheet, QWidget* parent)
    : QGroupBox(QStringLiteral("深度の範囲"), parent), sheet_(sheet) {
  setObjectName(QStringLiteral("DepthRangeBox"));
  auto* form = new QFormLayout(this);
  const auto depthBox = [this](const char* name, double value) {
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(QString::fromUtf8(name));
    box->setDecimals(2);
    box->setSuffix(QStringLiteral(" m"));
    box->setRange(sheet_.TopDepth() / kMetre, sheet_.BottomDepth() / kMetre);
    box->setValue(value);
    return box;
  };
  from_ = depthBox("FromBox", sheet_.TopDepth() / kMetre);
  to_ = depthBox("ToBox", sheet_.BottomDepth() / kMetre);
  form->addRow(QStringLiteral("から(&F)"), from_);
  form->addRow(QStringLiteral("まで(&T)"), to_);
}

void DepthRangeBox::SetDepths(double fromMetres, double toMetres) {
  from_->setValue(fromMetres);
  to_->setValue(toMetres);
}

double DepthRangeBox::FromMetres() const { return from_->value(); }

double DepthRangeBox::ToMetres() const { return to_->value(); }

LogSheet DepthRangeBox::ChosenSheet() const {
  LogSheet sheet = sheet_;
  LimitDepths(sheet, from_->value(), to_->value());
  return sheet;
}
