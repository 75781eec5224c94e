#include "host/Session.h"

#include "host/HostBorehole.h"

Session::Session(const std::string& folder, const std::string& projectPath, bool withViewer) {
  data_ = std::make_unique<DataAddon>(folder + "/ResistraData.so");
  if (withViewer) viewer_ = std::make_unique<ViewerAddon>(folder + "/Resistra.so");
  project_ = std::make_unique<Project>(projectPath, *data_);
  SetAccessedBoreholes(project_->Logs());
  if (viewer_) viewer_->set_data_accesser(AccessBorehole);
}

Session::~Session() {
  if (viewer_) {
    viewer_->set_current_data(nullptr);
    viewer_->set_data_accesser(nullptr);
  }
  SetAccessedBoreholes({});
  project_.reset();
}
