#pragma once

#include <memory>
#include <string>

#include "host/DataAddon.h"
#include "host/Project.h"
#include "host/ViewerAddon.h"

// The add-ons and the open project, in the order they must go: the project's objects
// are destroyed through the data add-on before any add-on is unloaded.
class Session {
 public:
  // Loads the add-ons from folder (the viewer only when asked for) and the project,
  // and hands the viewer the borehole accessor. Raises AddonError or ProjectError.
  Session(const std::string& folder, const std::string& projectPath, bool withViewer);
  ~Session();

  DataAddon& Data() { return *data_; }
  ViewerAddon& Viewer() { return *viewer_; }  // REQUIRES: loaded with the viewer
  Project& CurrentProject() { return *project_; }

 private:
  std::unique_ptr<DataAddon> data_;
  std::unique_ptr<ViewerAddon> viewer_;
  std::unique_ptr<Project> project_;
};
