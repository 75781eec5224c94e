#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A refused or broken add-on; the message names the file and what is wrong.
class AddonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An add-on opened by file name. Exports are bound by their undecorated names right
// after loading; the library is closed when this object goes, so everything the
// add-on made must be destroyed first.
class AddonLibrary {
 public:
  // Raises AddonError when the file cannot be loaded.
  explicit AddonLibrary(const std::string& path);
  AddonLibrary(const AddonLibrary&) = delete;
  AddonLibrary& operator=(const AddonLibrary&) = delete;
  ~AddonLibrary();

  const std::string& Path() const { return path_; }

  // Raises AddonError naming the export when it is missing.
  template <class Function>
  void Bind(const char* name, Function*& target) const {
    target = reinterpret_cast<Function*>(Symbol(name));
  }

  // Runs the handshake through the add-on's init with a fresh challenge; raises
  // AddonError when the answer is not genuine.
  void Handshake() const;

 private:
  void* Symbol(const char* name) const;

  std::string path_;
  void* handle_ = nullptr;
};
