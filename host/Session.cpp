/*
 * Holds the data add-on, the optional viewer add-on and the open project, and passes the project's
 * boreholes to SetAccessedBoreholes. OpenProject builds the new project before it touches the old
 * one, so a project that fails to load leaves the current one open. The destructor detaches the
 * viewer before the project is destroyed.
 */
#include "host/Session.h"

#include "host/ExceptionText.h"
#include "host/HostBorehole.h"
#include "host/SettingsFile.h"

Session::Session(const std::string& folder, bool withViewer, const std::string& settingsPath)
    : settingsPath_(settingsPath) {
  data_ = std::make_unique<DataAddon>(folder + "/ResistraData.so");
  if (!withViewer) return;
  viewer_ = std::make_unique<ViewerAddon>(folder + "/Resistra.so");
  viewer_->set_data_accesser(AccessBorehole);

  std::string problem;
  const auto settings = LoadSettings(settingsPath_, problem);
  if (!problem.empty()) {
    warnings_.push_back(problem);
    // This flag makes SaveViewerSettings skip the save, so the file that failed is never
    // overwritten.
    settingsBroken_ = true;
    return;
  }
  // The defaults are captured before the stored values are applied, so a failure part-way through
  // can be undone in the catch.
  TLxJsonObject defaults;
  viewer_->build_setting(&defaults);
  try {
    viewer_->get_setting(settings.get());
  } catch (...) {
    warnings_.push_back("設定ファイル " + settingsPath_ + " の値を使えません (" + ExceptionText(std::current_exception()) +
                        ")。既定の設定を使います");
    settingsBroken_ = true;
    viewer_->get_setting(&defaults);  // undo what was applied before the failure
  }
}

void Session::OpenProject(const std::string& path) {
  auto project = std::make_unique<Project>(path, *data_);
  // The viewer must not hold a borehole of the project that goes.
  if (viewer_) viewer_->set_current_data(nullptr);
  SetAccessedBoreholes(project->Logs());
  project_ = std::move(project);
}

void Session::SaveViewerSettings() {
  if (!viewer_ || settingsBroken_) return;
  TLxJsonObject container;
  viewer_->build_setting(&container);
  SaveSettings(settingsPath_, container);
}

Session::~Session() {
  if (viewer_) {
    viewer_->set_current_data(nullptr);
    viewer_->set_data_accesser(nullptr);
  }
  SetAccessedBoreholes({});
  project_.reset();
}
