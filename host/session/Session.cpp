#include "host/session/Session.h"

#include <set>

#include "host/addons/AddonFolder.h"
#include "host/addons/ExceptionText.h"
#include "host/addons/HostBorehole.h"
#include "host/files/UserFile.h"

namespace {

// The settings as the viewer hands them over, to tell whether they changed.
std::string Text(const TLxBasicJsonArray& container) {
  std::string text;
  for (const auto& child : container.Children) text += (child ? JsonText(*child) : std::string()) + "\n";
  return text;
}

// The lock of the project file at path, with messages that name it.
std::unique_ptr<FileLock> Lock(const std::string& path, std::chrono::milliseconds wait,
                               const FileLock::Waiting& waiting) {
  try {
    return std::make_unique<FileLock>(path, wait, waiting);
  } catch (const FileLockedError& error) {
    throw FileLockedError("プロジェクトファイル " + path + " は " + error.what());
  } catch (const FileError& error) {
    throw FileError("プロジェクトファイル " + path + " のロックを取れません: " + error.what());
  }
}

}  // namespace

Session::Session(const std::string& folder, bool withViewer, const std::string& settingsPath) {
  data_ = std::make_unique<DataAddon>(AddonFile(folder, "ResistraData.so"));
  if (!withViewer) return;
  viewer_ = std::make_unique<ViewerAddon>(AddonFile(folder, "Resistra.so"));
  viewer_->set_data_accesser(AccessBorehole);

  settings_ = std::make_unique<SettingsFile>(settingsPath);
  if (!settings_->Recovered().empty()) warnings_.push_back(settings_->Recovered());
  if (!settings_->Problem().empty()) {
    warnings_.push_back(settings_->Problem());
    settingsBroken_ = true;
    return;
  }
  TLxJsonObject defaults;
  viewer_->build_setting(&defaults);
  std::set<String> names;  // the viewer's objects in the file, whose members it reads
  for (const auto& object : defaults.Children) {
    if (const auto* members = dynamic_cast<const TLxJsonObject*>(object.get())) {
      names.insert(GetString(members, u"dll_name", String()));
    }
  }
  // A member the value model cannot hold is left out with a warning: the viewer keeps
  // its default for it and uses the others.
  const auto values = settings_->Values(names, warnings_);
  try {
    viewer_->get_setting(values.get());
  } catch (...) {
    warnings_.push_back("設定ファイル " + settingsPath + " の値を使えません (" + ExceptionText(std::current_exception()) +
                        ")。既定の設定を使います");
    settingsBroken_ = true;
    viewer_->get_setting(&defaults);  // undo what was applied before the failure
    return;
  }
  TLxJsonObject applied;
  viewer_->build_setting(&applied);
  appliedSettings_ = Text(applied);
  // The viewer takes such a maximum as it is; the user learns why the column has no scale.
  for (const auto& object : applied.Children) {
    const auto* members = dynamic_cast<const TLxJsonObject*>(object.get());
    const int32_t maximum = members != nullptr ? GetInteger(members, u"max_resistivity", 1) : 1;
    if (maximum <= 0) {
      warnings_.push_back("設定ファイル " + settingsPath + " の max_resistivity が " + std::to_string(maximum) +
                          " です。比抵抗の列には目盛りが描かれず、曲線は列の左端に寄ります (1 以上にしてください)");
    }
  }
}

void Session::OpenProject(const std::string& path, Access access, std::chrono::milliseconds wait,
                          const Project::Progress& progress) {
  Opening opening = PrepareOpening(path, access, wait);
  ReadProject(opening, progress);
  FinishOpening(std::move(opening));
}

Session::Opening Session::PrepareOpening(const std::string& path, Access access, std::chrono::milliseconds wait) {
  Opening opening;
  opening.path = path;
  opening.access = access;
  opening.wait = wait;
  // Opening the project again keeps its lock.
  const bool relock = access == Access::kChange && lock_ != nullptr && lock_->Path() == RealPath(path);
  if (access == Access::kChange && !relock) opening.lock = Lock(path, wait, waiting_);
  return opening;
}

void Session::ReadProject(Opening& opening, const Project::Progress& progress) {
  opening.project = std::make_unique<Project>(opening.path, *data_, progress, opening.wait);
}

void Session::FinishOpening(Opening opening) {
  // The viewer must not hold a borehole of the project that goes.
  if (viewer_) viewer_->set_current_data(nullptr);
  SetAccessedBoreholes(opening.project->Logs());
  project_ = std::move(opening.project);
  if (opening.access == Access::kRead || opening.lock != nullptr) lock_ = std::move(opening.lock);
}

void Session::SaveProject(const std::string& path, const Project::Progress& progress) {
  std::unique_ptr<FileLock> lock = LockForSaving(path);
  CurrentProject().Save(path, progress);
  KeepLock(std::move(lock));
}

std::unique_ptr<FileLock> Session::LockForSaving(const std::string& path) {
  if (lock_ != nullptr && lock_->Path() == RealPath(path)) return nullptr;
  return Lock(path, std::chrono::milliseconds(0), {});
}

void Session::KeepLock(std::unique_ptr<FileLock> lock) {
  if (lock != nullptr) lock_ = std::move(lock);
}

void Session::SaveViewerSettings() {
  if (!viewer_ || settingsBroken_) return;
  TLxJsonObject container;
  viewer_->build_setting(&container);
  const std::string text = Text(container);
  if (text == appliedSettings_) return;  // a member the file lacks is not added unasked
  settings_->Save(container);
  appliedSettings_ = text;
}

Session::~Session() {
  if (viewer_) {
    viewer_->set_current_data(nullptr);
    viewer_->set_data_accesser(nullptr);
  }
  SetAccessedBoreholes({});
  project_.reset();
}
