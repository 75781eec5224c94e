// The viewer's get_setting over settings files of arbitrary JSON text, read by the
// host's settings loader into the JSON value model. A member of the wrong type may
// raise (the boolean false, or the conversion error), nothing else may; and settings
// that were taken survive build_setting, the host's save and load, and get_setting.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/ProgramFolder.h"
#include "fuzz/Require.h"
#include "host/addons/SettingsFile.h"
#include "host/addons/ViewerAddon.h"
#include "lib/Lxjsonio.h"
#include "platform/rtl/Exceptions.h"
#include "tests/TempFolder.h"

namespace {

struct Settings {
  bool showLog;
  int32_t maxResistivity;
  bool operator==(const Settings&) const = default;
};

// Puts the viewer's settings to given values through its own export.
void Apply(ViewerAddon& viewer, Settings settings) {
  TLxJsonObject container;
  auto* object = new TLxJsonObject;
  container.Add(object);
  object->Add(NewString(u"dll_name", u"RS_VIEWER_DLL"));
  object->Add(NewBoolean(u"show_log", settings.showLog));
  object->Add(NewInteger(u"max_resistivity", settings.maxResistivity));
  FUZZ_REQUIRE(viewer.get_setting(&container) == 1);
}

Settings Current(ViewerAddon& viewer) {
  TLxJsonObject container;
  FUZZ_REQUIRE(viewer.build_setting(&container) == 1);
  FUZZ_REQUIRE(Count(&container) == 1);
  const TLxJsonObject* object = GetObjectAt(&container, 0);
  FUZZ_REQUIRE(object != nullptr);
  return {GetBoolean(object, u"show_log", true), GetInteger(object, u"max_resistivity", 100)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TempFolder folder;
  static ViewerAddon viewer(ProgramFolder() + "/Resistra.so");
  constexpr Settings kDefaults{true, 100};
  Apply(viewer, kDefaults);

  const std::string path = folder.Write("addons.json", std::string_view(reinterpret_cast<const char*>(data), size));
  SettingsFile file(path);
  std::vector<std::string> warnings;
  const std::unique_ptr<TLxJsonObject> container = file.Values({u"RS_VIEWER_DLL"}, warnings);
  if (!file.Problem().empty()) FUZZ_REQUIRE(Count(container.get()) == 0);
  try {
    FUZZ_REQUIRE(viewer.get_setting(container.get()) == 1);
  } catch (bool value) {
    FUZZ_REQUIRE(value == false);
    return 0;
  } catch (const EConvertError&) {
    return 0;
  }
  if (!file.Problem().empty()) return 0;  // a broken file is never written
  const Settings taken = Current(viewer);

  // The round trip the host makes between two runs, into the same file.
  TLxJsonObject saved;
  viewer.build_setting(&saved);
  file.Save(saved);
  Apply(viewer, {!taken.showLog, taken.maxResistivity == 100 ? 200 : 100});
  const SettingsFile loaded(path);
  FUZZ_REQUIRE(loaded.Problem().empty());
  FUZZ_REQUIRE(viewer.get_setting(loaded.Values({u"RS_VIEWER_DLL"}, warnings).get()) == 1);
  FUZZ_REQUIRE(Current(viewer) == taken);
  return 0;
}
