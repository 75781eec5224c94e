/*
 * Shows the section of several boreholes in a window of its own, beside a checklist of the units
 * the section could join. ShowSection checks the choice of boreholes, reads the unjoined units
 * from the project's pairing file and lays the section out. It then orders the boreholes by their
 * distance along the line and lays the section out again if that changed their order, and builds
 * the window. Ticking or unticking a unit runs Rejoin. Rejoin rebuilds the set of unjoined units,
 * lays the section out anew into the same view, and writes the set back to the pairing file.
 */
#include "host/gui/SectionWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QSplitter>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>
#include <string>

#include "host/drawing/LogPages.h"
#include "host/drawing/Units.h"
#include "host/files/NativePath.h"
#include "host/files/UserFile.h"
#include "host/geology/Correlation.h"
#include "host/geology/GeodeticPosition.h"
#include "host/geology/UnjoinedUnits.h"
#include "host/gui/SectionView.h"

namespace {

// Gives one entry for each borehole, in the same order, with null for a borehole that has no
// geology, so that positions line up with the boreholes vector.
std::vector<const BedBorehole*> GeologyOf(const std::vector<TBoringLogData*>& boreholes, const BoreholeGeology& geology) {
  std::vector<const BedBorehole*> found;
  for (TBoringLogData* borehole : boreholes) {
    const auto it = geology.boreholes.find(borehole);
    found.push_back(it != geology.boreholes.end() ? it->second.get() : nullptr);
  }
  return found;
}

}  // namespace

SectionWindow::SectionWindow(ViewerAddon& viewer, std::vector<TBoringLogData*> boreholes, BoreholeGeology geology,
                             SectionOptions options, Section section, QString project, QWidget* parent)
    : QWidget(parent, Qt::Window),
      viewer_(viewer),
      boreholes_(std::move(boreholes)),
      geology_(std::move(geology)),
      options_(std::move(options)),
      project_(std::move(project)),
      view_(new SectionView(viewer_, std::move(section))),
      units_(new QListWidget) {
  auto* splitter = new QSplitter;
  splitter->addWidget(view_);
  auto* side = new QWidget;
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(4, 4, 4, 4);
  auto* label = new QLabel(QStringLiteral("対比する地層(&U)"));
  label->setBuddy(units_);
  sideLayout->addWidget(label);
  sideLayout->addWidget(units_);
  splitter->addWidget(side);
  splitter->setStretchFactor(0, 1);
  // These are the starting widths; the stretch factor gives any extra room to the view.
  splitter->setSizes({900, 200});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);

  units_->setObjectName(QStringLiteral("SectionUnits"));
  units_->setToolTip(QStringLiteral("チェックを外した地層は対比線で結びません (プロジェクトの隣の対応ファイルに保存します)"));
  for (const QString& unit : CorrelatedUnits(GeologyOf(boreholes_, geology_))) {
    auto* item = new QListWidgetItem(unit, units_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Units already in the kept unjoined set start unticked; every other unit starts ticked.
    item->setCheckState(options_.unjoined.count(unit) != 0 ? Qt::Unchecked : Qt::Checked);
  }
  // The list is disabled when correlation is off or when there is no unit to join.
  units_->setEnabled(options_.correlation && units_->count() > 0);
  // itemChanged fires on any change to an item, not only to its tick; Rejoin returns early when
  // the set has not changed.
  QObject::connect(units_, &QListWidget::itemChanged, this, [this] { Rejoin(); });
}

void SectionWindow::Rejoin() {
  std::set<QString> unjoined;
  for (int row = 0; row < units_->count(); ++row) {
    // Any state other than Checked, partly checked included, counts as unjoined.
    if (units_->item(row)->checkState() != Qt::Checked) unjoined.insert(units_->item(row)->text());
  }
  // Units of other boreholes, not in this section, stay as they were kept.
  for (const QString& unit : options_.unjoined) {
    if (units_->findItems(unit, Qt::MatchExactly).isEmpty()) unjoined.insert(unit);
  }
  // An unchanged set causes no new layout and no write to the file.
  if (unjoined == options_.unjoined) return;
  options_.unjoined = unjoined;
  // The layout comes before the write, so the view shows the choice even when saving fails.
  view_->SetSection(LayoutSection(viewer_, boreholes_, geology_, options_));
  std::set<std::string> kept;
  for (const QString& unit : unjoined) kept.insert(unit.toStdString());
  try {
    WriteUnjoinedUnits(NativePath(project_), kept);
  } catch (const FileError& error) {
    // The section shows the choice; only next time it is not there.
    QMessageBox::warning(this, QGuiApplication::applicationDisplayName(),
                         QStringLiteral("対比する地層の選択を保存できません: ") + QString::fromUtf8(error.what()));
  }
}

SectionWindow* ShowSection(QWidget* parent, ViewerAddon& viewer, const std::vector<TBoringLogData*>& boreholes,
                           const BoreholeGeology& geology, int unitsPerMetre, const QString& project) {
  const QString caption = QStringLiteral("断面図");
  if (boreholes.size() < 2) {
    QMessageBox::information(parent, caption, QStringLiteral("断面図にするボーリングを一覧で 2 本以上選んでください"));
    return nullptr;
  }
  SectionOptions options;
  // Clamping to at least 1 keeps a zero or negative unitsPerMetre from dividing by zero.
  options.verticalScale = kDrawingUnitsPerMetreAtFullSize / std::max(1, unitsPerMetre);
  for (const std::string& unit : ReadUnjoinedUnits(NativePath(project))) options.unjoined.insert(QString::fromStdString(unit));
  std::vector<TBoringLogData*> sorted = boreholes;
  SectionWindow* window = nullptr;
  try {
    // Along the line, whatever the order they were chosen in.
    Section section = LayoutSection(viewer, boreholes, geology, options);
    // Sorts borehole indices by station distance, keeping the chosen order when distances are
    // equal. Distances {0, 30, 10} give the order {0, 2, 1}, which is not sorted, so the boreholes
    // are reordered to 0, 2, 1 and laid out again.
    std::vector<size_t> order(boreholes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return section.stations[a].distance < section.stations[b].distance;
    });
    // When the boreholes are already in order, the first layout is kept and no second one is made.
    if (!std::is_sorted(order.begin(), order.end())) {
      for (size_t i = 0; i < order.size(); ++i) sorted[i] = boreholes[order[i]];
      section = LayoutSection(viewer, sorted, geology, options);
    }
    window = new SectionWindow(viewer, sorted, geology, options, std::move(section), project, parent);
  } catch (const PositionError& error) {
    QMessageBox::warning(parent, caption, QString::fromUtf8(error.what()));
    return nullptr;
  } catch (const PageError& error) {
    QMessageBox::warning(parent, caption, QString::fromUtf8(error.what()));
    return nullptr;
  }
  // The names are taken in sorted order, so the title reads in the same order as the section.
  QStringList names;
  for (TBoringLogData* borehole : sorted) names << QString::fromStdU16String(borehole->BoringName);
  // The window deletes itself when closed, so the returned pointer is good only while the window
  // is open.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setObjectName(QStringLiteral("SectionWindow"));
  window->setWindowTitle(caption + QStringLiteral(" — ") + names.join(QStringLiteral(" – ")) + QStringLiteral("  ") +
                         window->View()->Shown().ScaleText());
  window->resize(1300, 700);
  window->show();
  return window;
}
