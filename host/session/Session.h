#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/addons/DataAddon.h"
#include "host/addons/SettingsFile.h"
#include "host/addons/ViewerAddon.h"
#include "host/files/FileLock.h"
#include "host/projectfile/Project.h"
#include "host/session/Room.h"

// The add-ons and the open project, in the order they must go: the project's objects
// are destroyed through the data add-on before any add-on is unloaded.
class Session {
 public:
  // Loads the add-ons from folder (the viewer only when asked for) and hands the viewer
  // the borehole accessor and its settings from settingsPath. Raises AddonError; a
  // broken settings file only gives a warning.
  Session(const std::string& folder, bool withViewer, const std::string& settingsPath);
  ~Session();

  // Opens a project in place of the current one, which is closed only when the new one
  // could be read. For change, the project's lock is taken first (waiting up to wait);
  // raises FileLockedError when someone else holds it, FileError when no lock can be
  // made, ProjectError for a file that cannot be read.
  enum class Access { kRead, kChange };
  void OpenProject(const std::string& path, Access access = Access::kRead,
                   std::chrono::milliseconds wait = std::chrono::milliseconds(0),
                   const Project::Progress& progress = {});
  bool HasProject() const { return project_ != nullptr; }
  // Told when opening for change waits for another's lock.
  void SetWaiting(FileLock::Waiting waiting) { waiting_ = std::move(waiting); }
  // Opened for reading only: the project's lock is not ours.
  bool ReadOnly() const { return lock_ == nullptr; }

  // Saves the project to path, which must not be locked by anyone else (the lock of
  // another file is taken, and kept as the project's own). Raises FileLockedError,
  // FileError, ProjectChangedError and ProjectError.
  void SaveProject(const std::string& path, const Project::Progress& progress = {});

  // The same in steps, for a window that reads and writes on another thread while it
  // paints through the viewer: the steps marked "any thread" call the data add-on and
  // nothing else; the others belong to the session's own thread.
  struct Opening {
    std::string path;
    Access access = Access::kRead;
    std::unique_ptr<FileLock> lock;  // null when the open project's own lock stays
    std::unique_ptr<Project> project;
    std::chrono::milliseconds wait{0};  // for a save of the file by another process to end
  };
  // Takes the lock (for change). Raises as OpenProject.
  Opening PrepareOpening(const std::string& path, Access access, std::chrono::milliseconds wait);
  // Any thread. Raises ProjectError and what progress raises.
  void ReadProject(Opening& opening, const Project::Progress& progress);
  // Puts the project read in place of the current one.
  void FinishOpening(Opening opening);
  // The lock that saving to path needs and this session lacks; null when it has it.
  std::unique_ptr<FileLock> LockForSaving(const std::string& path);
  // After a save to the lock's file: the lock is the project's own from now on.
  void KeepLock(std::unique_ptr<FileLock> lock);

  DataAddon& Data() { return *data_; }
  bool HasViewer() const { return viewer_ != nullptr; }
  ViewerAddon& Viewer() { return *viewer_; }  // REQUIRES: HasViewer()
  Project& CurrentProject() { return *project_; }  // REQUIRES: HasProject()

  // What went wrong without stopping the session, for the user.
  const std::vector<std::string>& Warnings() const { return warnings_; }

  // Stores the viewer's settings in the settings file when they changed since they were
  // read, changing nothing else in it; never when that file was broken or its values
  // unusable (the user's file is not overwritten then). Raises FileError.
  void SaveViewerSettings();

 private:
  std::unique_ptr<DataAddon> data_;
  std::unique_ptr<ViewerAddon> viewer_;
  std::unique_ptr<FileLock> lock_;  // before the project: released after it
  std::unique_ptr<Project> project_;
  std::unique_ptr<SettingsFile> settings_;
  std::string appliedSettings_;  // the viewer's settings as applied at start, as text
  bool settingsBroken_ = false;
  std::vector<std::string> warnings_;
  FileLock::Waiting waiting_;
};
