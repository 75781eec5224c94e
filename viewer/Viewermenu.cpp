/*
 * Adds the viewer's settings entry to the host menu, under an "msAddon" item of a "mSetting" item.
 * The entry's tag holds the viewer code plus the entry index. OnMenu checks that tag before
 * opening the settings dialog, while ShowSetting opens the dialog directly with the given owner.
 */
#include "viewer/Viewermenu.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "viewer/Viewercodes.h"
#include "viewer/dialogs/Resistrasettingdialog.h"

namespace {

constexpr uint32_t kMenuEntryIndex = 0;

}  // namespace

int32_t GetMenu(TMainMenu* menu, MenuItemFactory factory, uint32_t code) {
  if (!IsViewerCode(code)) return 0;
  // Counts are read afresh on every pass: the factory may add items.
  TMenuItem* top = menu->GetItems();
  for (int32_t i = 0; i < top->GetCount(); ++i) {
    TMenuItem* setting = top->GetItem(i);
    if (setting->GetName() != u"mSetting") continue;
    for (int32_t j = 0; j < setting->GetCount(); ++j) {
      TMenuItem* addon = setting->GetItem(j);
      if (addon->GetName() != u"msAddon") continue;
      addon->SetVisible(true);
      TMenuItem* entry = nullptr;
      // If the factory makes no entry, the search moves on to the next msAddon item; the first
      // success ends the whole search.
      if (!factory(addon, &entry)) continue;
      addon->SetVisible(true);
      entry->SetCaption(u"電気検層アドオン設定");
      entry->SetName(u"msaRS");
      // The tag is 0x2000200 + 0 = 0x2000200, which OnMenu accepts: viewer upper bytes, low byte
      // 0.
      entry->SetTag(static_cast<int32_t>(kViewerVersionCode + kMenuEntryIndex));
      return 1;
    }
  }
  // Answers 1 even when no entry could be placed.
  return 1;
}

int32_t OnMenu(TMenuItem* item) {
  const auto tag = static_cast<uint32_t>(item->GetTag());
  // For example, tag 0x2000201 has the viewer's upper bytes but index 1, so it answers 0.
  if (!IsViewerCode(tag) || ViewerIndex(tag) != kMenuEntryIndex) return 0;
  // The host's menu items may be owned by something other than a form.
  return RunSettingDialog(dynamic_cast<TForm*>(item->GetOwner())) ? 1 : 0;
}

int32_t ShowSetting(TForm* owner) { return RunSettingDialog(owner) ? 1 : 0; }
