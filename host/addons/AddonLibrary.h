#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "boundary/Addonexports.h"
#include "host/addons/Room.h"

// A refused or broken add-on; the message names the file and what is wrong.
class AddonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An add-on opened by file name. Its owner binds every export by its undecorated name
// right after loading, before calling any; the library is closed when this object
// goes, so everything the add-on made must be destroyed first.
class AddonLibrary {
 public:
  // Raises AddonError when the file cannot be loaded.
  explicit AddonLibrary(const std::string& path);
  AddonLibrary(const AddonLibrary&) = delete;
  AddonLibrary& operator=(const AddonLibrary&) = delete;
  ~AddonLibrary();

  const std::string& Path() const { return path_; }

  // Binds the export name to target, typed as decltype(&::name) of
  // boundary/Addonexports.h. Raises AddonError naming the export when it is missing.
  template <class Function>
  void Bind(const char* name, Function*& target) const {
    target = reinterpret_cast<Function*>(Symbol(name));
  }

  // Runs the handshake through the add-on's bound init with a fresh challenge; raises
  // AddonError when the answer is not genuine.
  void Handshake(decltype(&::init) init) const;

 private:
  void* Symbol(const char* name) const;

  std::string path_;
  void* handle_ = nullptr;
};
