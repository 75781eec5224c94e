/*
 * Owns one dlopen handle, loaded with every symbol resolved at once and kept local to it. Symbol
 * looks exports up by name, and Handshake checks that init answers a random challenge as the
 * handshake rules require.
 */
#include "host/addons/AddonLibrary.h"

#include <dlfcn.h>

#include <random>

#include "boundary/Handshake.h"

AddonLibrary::AddonLibrary(const std::string& path) : path_(path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    throw AddonError("アドオン " + path + " を読み込めません: " + dlerror());
  }
}

AddonLibrary::~AddonLibrary() { dlclose(handle_); }

void* AddonLibrary::Symbol(const char* name) const {
  // Clears any earlier dlerror state before the lookup.
  dlerror();
  void* symbol = dlsym(handle_, name);
  if (symbol == nullptr) {
    throw AddonError("アドオン " + path_ + " に関数 " + name + " がありません");
  }
  return symbol;
}

void AddonLibrary::Handshake(decltype(&::init) init) const {
  std::random_device device;
  const uint32_t challenge = device();
  const uint32_t check = handshake::MakeCheckWord(challenge, static_cast<uint16_t>(device()));
  const uint32_t answer = init(challenge, check);
  if (!handshake::IsGenuineAnswer(challenge, check, answer)) {
    throw AddonError("アドオン " + path_ + " の認証に失敗しました");
  }
}
