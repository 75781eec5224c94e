#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/AddonLibrary.h"
#include "platform/rtl/String.h"

class TBasicAdditionalData;
class TLxXmlNode;

// The data add-on, loaded, handshaken and bound: every export the host calls.
class DataAddon {
 public:
  struct Kind {
    uint32_t code;
    String name;
  };

  // Raises AddonError when the add-on cannot be loaded, lacks an export or fails
  // the handshake.
  explicit DataAddon(const std::string& path);

  const std::string& Path() const { return library_.Path(); }
  const String& Name() const { return name_; }
  uint32_t Version() const { return version_; }
  // The data kinds the add-on announces, in index order.
  const std::vector<Kind>& Kinds() const { return kinds_; }

  int32_t (*create_data)(uint32_t, TBasicAdditionalData**) = nullptr;
  int32_t (*destroy_data)(TBasicAdditionalData**) = nullptr;
  int32_t (*get)(TLxXmlNode*, TBasicAdditionalData*) = nullptr;
  int32_t (*build)(TLxXmlNode*, TBasicAdditionalData*) = nullptr;

 private:
  AddonLibrary library_;
  String name_;
  uint32_t version_ = 0;
  std::vector<Kind> kinds_;
};
