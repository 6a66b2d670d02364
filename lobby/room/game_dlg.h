// The game window: the frame a game module plays in, one per room whose game runs. It owns
// the game object's hold (GameHost), serves the module's host operations (GameCallback
// over this window and the lobby's port), and keeps its pop-ups: the chat input bar and
// the chat panel at their skin offsets, and the interaction-prop list.
//
// Its tip card shows the player under the pointer in the chat panel's list and the quick
// phrases; its player menu opens on a right click in that list.
//
// It is the lobby's IGameDlg: the store owns it under its room id, and the room's handlers
// reach its player list and its game object through it.
//
// The bank dialog and the shop (child 159, with the lobby's catalogue) are there while the
// main window serves them.
//
// User-interface thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/skin_window.h"
#include "games/sdk/game_recording.h"
#include "lobby/account/set_dlg.h"
#include "lobby/bank/bank_dlg.h"
#include "lobby/core/lobby_windows.h"
#include "lobby/matches/out_match_dlg.h"
#include "lobby/popups/menu_dlg.h"
#include "lobby/popups/tip_card_dlg.h"
#include "lobby/room/cartoon_list_dlg.h"
#include "lobby/room/game_btn_dlg.h"
#include "lobby/room/game_callback.h"
#include "lobby/room/game_chat_dlg.h"
#include "lobby/room/game_host.h"
#include "lobby/room/recording_buffer.h"
#include "lobby/shop/shop_dlg.h"
#include "utility/screen_shot.h"

namespace lobby::game {

enum GameDlgButton {
  kGameClose = 1001,
  kGameMinimise = 1002,
  kGameScreenshot = 1003,
  kGameSettings = 1004,
};

class CGameDlg : public controls::CSkinWnd,
                 public controls::IBtnGroupCallback,
                 public GameWindowPort,
                 public IGameDlg,
                 public chat::IChatGameDlg,
                 public OutMatchHost {
 public:
  CGameDlg(int32_t roomId, GameLobbyPort& lobby);
  ~CGameDlg() override;

  // Builds the hidden window from the game's skin folder ("games/<key>/dlg/"): background,
  // title buttons, bar, panel, prop list and the screen capture (pictures to `shotFolder`,
  // watermark from `imageFolder`).
  bool Init(const std::string& skinFolder, int32_t roomType, const std::string& imageFolder,
            const std::string& shotFolder);
  // Loads the game of `room` from `module`; a failure is shown to the player.
  GameLoad LoadGame(const RoomInfo& room, void* module, int64_t userKey);

  GameHost& Game() { return host_; }
  IGameWndCallback& Callback() { return callback_; }
  CBtnDlg& Bar() { return bar_; }
  CGameChatDlg& Panel() { return panel_; }
  CCartoonListDlg& PropList() { return props_; }
  COutMatchDlg& OutMatch() { return outMatch_; }
  CSetDlg* SettingsDlg() const { return settings_.get(); }
  CBankDlg* Bank() const { return bank_.get(); }
  CShopDlg* Shop() const { return shop_.get(); }
  controls::IBtnGroup* Buttons() const { return buttons_.get(); }
  CTipDlg* TipCard() const { return card_.get(); }
  CMenuDlg* PlayerMenu() const { return menu_.get(); }
  const std::map<int32_t, std::string>& Phrases() const { return phrases_; }
  // The title drawn in the skin's title rectangle, and the window's text.
  void SetTitle(const std::string& text);

  void OnBtnClick(int id) override;
  // A chat line in the colour of its kind.
  void AddChatLine(int32_t kind, const std::string& text);

  // ---- IGameDlg ----
  IGameWnd* GameObject() override { return host_.Game(); }
  void AddPlayer(const UserInfo& player) override;
  void UpdatePlayer(const UserInfo& player) override;
  void RemovePlayer(int64_t key) override;
  void RemovePlayerRow(int64_t key) override;
  void ClearPlayerList() override;
  void PlayerJoinGame(const UserInfo& player) override { host_.PlayerJoined(player); }
  void SetGameRoomInfo(const RoomInfo& room) override;
  void HideGame() override;
  void ClearChatText() override;
  void SetMatchLines(const std::array<std::string, 4>& lines) override;
  void ShowGameWindow() override { ShowGameDlg(true); }
  void Hide() override { ShowGameDlg(false); }
  bool HasSettingsDlg() const override { return settings_ != nullptr; }
  IGameBankView* BankDlg() override { return bank_.get(); }
  bool ShowShop() override;
  void LoadSettings() override;
  GameRecordingBuffer* Recording() override { return &recording_; }

  // ---- chat::IChatGameDlg: the lines and item events the chat handlers bring ----
  int32_t RoomId() const override { return roomId_; }
  void AddChatMsg(int32_t kind, const std::string& nickname, int32_t value, const std::string& text,
                  int32_t senderArea, int32_t senderUser, int32_t receiverArea,
                  int32_t receiverUser) override;
  void AddChatLine(const std::string& text, int colourKey) override {
    AddChatLine(colourKey, text);
  }
  bool HasGame() const override { return host_.Game() != nullptr; }
  void OnPlayerItem(int64_t actorKey, int64_t targetKey, int32_t propId) override;
  void OnLootItem(const std::string& text) override;
  void OnMatchAward(const AwardBlock& award) override;
  void OnActivityRecord(const int32_t (&block)[8],
                        const std::vector<ActivityEntry>& entries) override;
  void PlaySoundFile(const std::string& path) override { callback_.PlaySoundFile(path); }
  std::string Folder() const override { return SkinFolder(); }

  // ---- GameWindowPort ----
  // A minimised window is off the screen: it counts as not shown.
  bool IsGameWindowVisible() override { return IsVisible() && !IsMinimized(); }
  void AskToLeave() override;
  void FlashCaption() override;
  void ShowBtnDlg(bool show) override;
  void ShowChatDlg(bool show, int32_t tab) override;
  void AddChatText(const std::string& text, platform::ColorRef colour) override;
  void ShowPropMenu(int32_t keyLow, int32_t keyHigh, bool show) override;
  void ShowGameDlg(bool show) override;
  bool IsFeeChecked() override;

  // ---- OutMatchHost ----
  void LeaveMatch(int32_t roomId) override;

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;
  void OnMove(platform::Point topLeft) override;
  void OnShow(bool shown) override;
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnOk() override {}
  void OnCancel() override { OnBtnClick(kGameClose); }

 private:
  void PlacePopups();
  void OnBarCommand(int id);
  void SendBarText();
  void SendChatInput(const char* text, int32_t kind);
  void CreateTipCardAndMenu(const std::string& imageFolder);
  void OnPlayerListNotify(int64_t key, int event);
  void ShowPlayerMenu(int64_t key);
  void ShowPlayerCard(int64_t key);
  void OnPlayerAction(int64_t key, int32_t action);
  void ShowPhraseList();
  void SayPhrase(int32_t kind, int32_t index);
  int32_t CurrentRoomType();
  // "<program folder>games/<game key>/": the game's phrases, icon and sounds.
  std::string GameFolder() { return lobby_.ProgramFolder() + "games/" + gameKey_ + "/"; }

  int32_t roomId_;
  int32_t roomType_ = 0;
  GameLobbyPort& lobby_;
  GameCallback callback_;
  GameHost host_;
  std::string gameName_;
  std::string gameKey_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  Utility::CScreenShot shot_;
  CBtnDlg bar_;
  CGameChatDlg panel_;
  CCartoonListDlg props_;
  COutMatchDlg outMatch_;
  std::unique_ptr<CSetDlg> settings_;  // null when it could not be built
  std::unique_ptr<CBankDlg> bank_;     // null without the main window's bank side
  std::unique_ptr<CShopDlg> shop_;     // null without the main window's prop side
  std::unique_ptr<CTipDlg> card_;      // the player card and the quick phrases
  std::unique_ptr<CMenuDlg> menu_;     // the player list's menu
  std::map<int32_t, std::string> phrases_;
  platform::Font titleFont_;
  platform::ColorRef titleColour_ = 0;
  uint32_t titleFormat_ = 0;
  platform::Rect titleRect_;
  std::string config_;  // config.ini, or config_big.ini in the big layout
  platform::Point barOffset_;
  platform::Point panelOffset_;
  GameRecordingBuffer recording_;
};

}  // namespace lobby::game
