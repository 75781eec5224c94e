/*
 * Finds the add-on folder and checks one add-on file in it before loading. DefaultAddonFolder
 * starts from the running program's own path. AddonFile checks the folder first and then the file.
 * Each failed check goes through Refuse, which raises AddonError with a message that names the
 * failing item and points the user to --addons.
 */
#include "host/addons/AddonFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <errno.h>
#include <filesystem>

#include "host/addons/AddonLibrary.h"

namespace {

[[noreturn]] void Refuse(const std::string& what) {
  throw AddonError(what + "。ResistraData.so と Resistra.so のあるフォルダを --addons で指定してください");
}

// The program's own file. /proc/self/exe names the dynamic loader when the program was
// started through it (ld-linux-x86-64.so.2 borehole-host ...); the loader then passes
// the program's path on as its name.
std::filesystem::path ProgramFile(std::error_code& error) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  // If read_symlink fails, this returns at once with error set. A file name that does not start
  // with ld-linux is the program itself.
  if (error || self.filename().string().rfind("ld-linux", 0) != 0) return self;
  return std::filesystem::canonical(program_invocation_name, error);
}

}  // namespace

std::string DefaultAddonFolder() {
  std::error_code error;
  const std::filesystem::path self = ProgramFile(error);
  if (error) return ".";
  const std::filesystem::path program = self.parent_path();
  // Example: a program at /opt/b/bin/borehole-host with ResistraData.so beside it gives
  // /opt/b/bin. A failed exists check counts as absent and falls through to the installed layout.
  if (std::filesystem::exists(program / "ResistraData.so", error)) return program.string();
  return (program / HOST_ADDON_FOLDER_FROM_PROGRAM).lexically_normal().string();
}

std::string AddonFile(const std::string& folder, const std::string& name) {
  struct stat status {};
  // Checks run from folder to file, so the message names the first thing that is missing or
  // unreadable.
  if (stat(folder.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) Refuse("アドオンのフォルダ " + folder + " がありません");
    Refuse("アドオンのフォルダ " + folder + " を読めません (アクセスが許可されていません)");
  }
  if (!S_ISDIR(status.st_mode)) Refuse("アドオンのフォルダ " + folder + " はフォルダではありません");
  if (access(folder.c_str(), R_OK | X_OK) != 0) {
    Refuse("アドオンのフォルダ " + folder + " を読めません (アクセスが許可されていません)");
  }
  const std::string path = folder + "/" + name;
  if (access(path.c_str(), F_OK) != 0) Refuse("アドオンのフォルダ " + folder + " に " + name + " がありません");
  if (access(path.c_str(), R_OK) != 0) {
    Refuse("アドオン " + path + " を読めません (アクセスが許可されていません)");
  }
  return path;
}
