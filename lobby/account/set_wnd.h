// The lobby's settings page: background music, sound effects, watch, fee and automatic
// recording as check boxes, the playback volume as a slider, and the folders for
// recordings and screenshots, each chosen with the desktop's folder chooser. It edits the
// section "set" of the signed-in account's settings file (user_settings.h).
//
// The page marks what the player changed and OK writes only the marked keys; Back and
// Cancel put the stored values back. Dragging the slider sets the sound player's volume at
// once, so that the player hears it; Back and Cancel undo that too. The main window reads
// the boxes and the slider directly (Boxes(), Slider()).
//
// User-interface thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/check_group.h"
#include "controls/skin_window.h"
#include "lobby/account/user_settings.h"

namespace controls {
class CMySlider;
class CMyEditBrowse;
}  // namespace controls

namespace lobby {

class ISettingsHost;

enum SetWndId : int {
  kSetWndControlId = 1075,
  kSetBtnBack = 1001,
  kSetBtnOk = 1002,
  kSetBtnCancel = 1003,
  kSetCheckMusic = 2001,
  kSetCheckSound = 2002,
  kSetCheckWatch = 2003,
  kSetCheckFee = 2004,
  kSetCheckAutosave = 2005,
};

inline constexpr char kSaveFolderMissing[] = "存盘文件夹不存在，设置失败！";
inline constexpr char kCutFolderMissing[] = "截图文件夹不存在，设置失败！";

class CSetWnd : public controls::CSkinWnd,
                public controls::IBtnGroupCallback,
                public controls::ICheckGroupCallback {
 public:
  using SettingKey = UserSettings::SettingKey;

  // `host` may be null (no main window: nothing is read, written or played).
  explicit CSetWnd(ISettingsHost* host);
  ~CSetWnd() override;

  // A hidden child of `parent` with id 1075 and an empty rectangle.
  bool Create(platform::Window* parent);
  // The main window's small layout (set before Init): the page takes "bkg_small.png" and
  // lays its lower rows and its buttons out closer, so that it fits beside the right column
  // and above the window's bottom.
  void SetSmallLayout(bool small) { small_ = small; }
  // Builds the page from `skinFolder` (ends with '/') and sizes it to its background.
  bool Init(const std::string& skinFolder);

  // Boxes, slider and folders from the file; a stored folder that is gone (or none) gives
  // way to the default one, which is made and written.
  void LoadSettings();
  // OK: writes the marked keys in key order, then the main window reloads every settings
  // window.
  void SaveSettings();
  // Back and Cancel: the stored values back, the live volume too.
  void RestoreSettings();

  void OnBtnClick(int id) override;
  void OnCheckClick(int id, bool checked) override;

  controls::ICheckGroup* Boxes() const { return boxes_.get(); }
  controls::IBtnGroup* Buttons() const { return buttons_.get(); }
  controls::CMySlider* Slider() const { return slider_.get(); }
  controls::CMyEditBrowse* SaveFolderEdit() const { return saveEdit_.get(); }
  controls::CMyEditBrowse* CutFolderEdit() const { return cutEdit_.get(); }
  bool IsMarked(SettingKey key) const;

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnReloadSkin() override;
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;

 private:
  std::string SettingsPath() const;
  bool SoundRuns() const;
  void SetVolumeLive(int volume);
  void ApplyEditSkin();
  platform::Point CutFrameAt() const;  // the screenshot folder's frame
  // A marked folder: written when it exists, otherwise the stored one comes back and the
  // notice shows.
  void SaveFolder(controls::CMyEditBrowse* edit, SettingKey key, const std::string& stored,
                  const char* notice);

  ISettingsHost* host_;
  bool small_ = false;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::ICheckGroup> boxes_;
  std::unique_ptr<controls::CMySlider> slider_;
  std::unique_ptr<controls::CMyEditBrowse> saveEdit_;
  std::unique_ptr<controls::CMyEditBrowse> cutEdit_;
  std::map<int, bool> marks_;
};

}  // namespace lobby
