// The lobby's main window: a borderless owner-drawn window that runs modally for the whole
// life of the program and owns every other window. It is the core's port to the main window
// (IMainWindow); what it serves to the windows and workers around it are small members: the
// login panel's and the sign-in chain's hosts (login_host.h), the update listener
// (update_listener.h), the rooms' host (lobby_play_host.h) and the lobby buttons' callback.
// This header declares what the main window's users call; the session's core, the network,
// the sign-in chain, the rooms' road and the hosts are held in one private part (Body,
// defined in main_window.cpp), so that a change of a feature's header rebuilds the main
// window's files that use the feature, not every file that uses the main window.
// main_window.cpp holds its construction, its opening sequence, its frame handlers and its
// timers; main_window_network.cpp the network start and the entry into the lobby; quit.cpp
// the quit and the restart; the other files are mapped in docs/lobby.md.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "controls/skin_window.h"
#include "controls/task_config.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/ui_messages.h"
#include "lobby/main_window/main_window_layout.h"
#include "lobby/main_window/main_window_paint.h"
#include "lobby/main_window/sub_windows.h"
#include "lobby/web/lobby_web_refresh.h"
#include "platform/gfx/surface.h"
#include "platform/process.h"
#include "platform/ui/window.h"
#include "platform/web/html_view.h"
#include "utility/draw/picture.h"

class CGuardMain;
struct DownloadJob;
class CPool;
class CWebLogin;
class ILinkPool;

namespace controls {
class IBtnGroup;
class IBtnGroupCallback;
}  // namespace controls
namespace platform {
class FontFamilyLook;
}
namespace Utility {
class PictureReadAhead;
}

namespace lobby {

struct LobbyCore;
struct CSession;
struct LoginInfo;
struct MsgBoxRequest;
struct MsgBoxStep;
struct ReliefConfig;
class CConnectionEvents;
class CGameProgramPort;
class CGameWindows;
class CLobbyNetwork;
class CLoginPanelHost;
class CMsgBoxPool;
class CRoomRoad;
class CRoomWndHost;
class CSignInChain;
class CTableHost;
class CUpdateListener;
class CUserSettingsHost;
class CLobbyChatWindows;
class CLobbyPanelHost;
class CLobbyWheelHost;
class CMailWnd;
class CPlayerDataWnd;
class CCompleteDlg;
class CLobbyPageHost;
class CLobbyBankHost;
class CLobbyPropHost;
class CMenuDlg;
class CLoginDlg;
class CMsgbox;
class CTextTipDlg;
class CUpdateDlg;
class CHotGameWnd;
class CPsdDlg;
class CRoomWnd;

// Timer ids of the main window.
enum LobbyTimer : uint32_t {
  kTimerShowAdvert = 1004,    // once, 200 ms after opening: the login panel's advertisement
  kTimerDelayedClose = 1012,  // every 500 ms while the delayed-close list holds a room
  kTimerTaskMinute = 1015,    // every minute while a taken task's time counts down
  kTimerWaitScreen = 1016,    // once, kWaitScreenDelayMs after a wait began: start the wait screen
};

// A wait shorter than this shows no wait screen: most answers come within tens of
// milliseconds, and a program started and ended again in that time only flickers.
inline constexpr uint32_t kWaitScreenDelayMs = 300;

// Timers the login chain starts once the lobby is entered (with the right-top web view's
// reload, kTimerLobbyWebRefresh).
enum LobbySessionTimer : uint32_t {
  kTimerSession1001 = 1001,  // 120000 ms: refresh request, mask 1024
  kTimerSession1002 = 1002,  // 1200000 ms: refresh request, mask 2048
  kTimerSession1003 = 1003,  // 60000 ms: 60 more online, then the level icon
  kTimerRefresh = 1005,      // the refresh spacing: once, re-enables the refresh button
  kTimerBlink = 1010,        // 300 ms while a flashing lobby button shows: one blink step
};

// Posted to the main window to quit the lobby (both parameters ignored).
inline constexpr uint32_t WM_LOBBY_QUIT = 1028;

// Timer of the main window that shows the gift-bag pop-up after the day's first login.
inline constexpr uint32_t kTimerGiftBag = 1006;
// How long after the day's first login the gift bag shows, and how often it looks again
// while a notice it would cover is open.
inline constexpr uint32_t kGiftBagDelayMs = 500;

class CLobbyDlg : public controls::CSkinWnd, public IMainWindow {
 public:
  // `programFolder` (ending with '/') is where the skin, the settings and our other
  // programs lie; the default is the running program's folder.
  explicit CLobbyDlg(std::string programFolder = {});
  // Destroys the window, which stops the network.
  ~CLobbyDlg() override;

  // Creates the window; its opening sequence (OnInitDialog) runs inside.
  bool CreateDialog();
  // The modal run of the whole program; returns when the run ends.
  int DoModal();

  // Keeps the crash guard and files the lobby's dumps under "LobbyDump".
  void SetCrashGuard(CGuardMain* guard);
  CGuardMain* CrashGuard() const { return guard_; }
  // How the restart lets go of the single-instance lock, so that the new lobby can take it
  // (the application's; none by default).
  void SetInstanceLockRelease(std::function<void()> release) {
    releaseInstanceLock_ = std::move(release);
  }
  // How the player is told that the lobby cannot go on (the application's message box;
  // none by default: the log and the standard error only).
  void SetPlayerTeller(std::function<void(const std::string& text)> tell) {
    tellPlayer_ = std::move(tell);
  }
  // The program's exit code once the modal run has ended: 0, or
  // crypto_libraries::kMissingLibraryExitCode when a crypto library could not be opened.
  int ExitCode() const { return exitCode_; }

  // Shows (starts "Splashy" from the program folder with "<style>#60#<text>") or hides
  // (ends the running one) the wait screen. A show starts it only once the wait has lasted
  // kWaitScreenDelayMs (with the text of the last show); a hide before then starts none.
  // A main window not created has no timers: there the wait screen starts at once.
  void ShowWaitScreen(bool show, const std::string& text) override;

  // Loads the level icon for the online minutes ("lobby/lv/<level>.png" of the skin).
  void UpdateLevelIcon();
  // The online minutes are the session's experience value: MSGONLINETIME sets it and timer
  // 1003 advances it. Setting it refreshes the level icon.
  void SetOnlineMinutes(int minutes);
  int OnlineMinutes() const;
  const Utility::Picture* LevelIcon() const { return levelIcon_.get(); }
  // The shop link of config.ini [main] shoplink with the account and a token that changes
  // every 100 seconds of server time (the offset kept by the time sync, MSGSYSSYNC).
  std::string GetShopLink() const;
  // The session values the shop link reads (filled by the session when the player logs in).
  void SetSessionAccount(const std::string& account, const std::string& passwordHash);
  // Keeps and returns whether Windows is older than 8 (never here: no version to read, the
  // system counts as current).
  bool CheckOldWindows();
  bool OldWindows() const { return oldWindows_; }

  // The left room's game link is closed after `ticks` ticks of timer 1012: the link the room
  // has now, not one that a later entry into the room brings meanwhile.
  void QueueDelayedClose(int roomId, int ticks = 2);
  // {room id, ticks left} of each queued close, in order.
  std::vector<std::pair<int, int>> DelayedCloseList() const;

  // The window text, the seven text items and the chat colours (opening step 6); the main
  // window's pictures wait for the lobby (LoadLobbyPictures).
  void InitTexts();
  // The shielded words of shieldingtext.sec, as UTF-8, into the store (opening step 6).
  void LoadShieldedWords();
  // Once per run, after the first successful web login: the LobbyConfig flags and the game
  // list into the store (one reading of gamelist.lua), the list's version added to the
  // title item and the wages item reset.
  void ReadGameCatalogue();
  // When the lobby is entered: the layout's lobby background, the avatar frame, left item
  // background, VIP strip and first avatar, and the game list's pictures, which only the
  // lobby shows (decoding them earlier would hold up the start and the sign-in's links).
  void LoadLobbyPictures();
  // At the login: the pictures the entry shows at once (the lobby's and the room window's
  // backgrounds, the lobby's own pictures, the carousel's and the lobby buttons' strips) are
  // decoded on a thread of their own while the sign-in runs; the entry takes them. The
  // classes' pictures follow once the game list is read (ReadGameCatalogue).
  void ReadEntryPicturesAhead();
  // Once per run, when the update client exists: the font the skins are drawn with, when it
  // is not installed, comes with its package from the update server (font_package.cpp).
  void CheckFontPackage();
  // At the login: the check's look at the system's fonts starts on a thread of its own, so
  // that the check, where the chain asks it, waits only for what is left of it.
  void LookAheadForSkinFont();
  // Once, just after the login panel's first paint (posted by the opening sequence): opens
  // the crypto libraries, which the sign-in and the saved accounts need; when one cannot be
  // opened the lobby hides the panel and itself, says which (the log, the standard error,
  // the player) and ends with kMissingLibraryExitCode, before anybody could have typed a
  // password (library_check.cpp).
  void CheckLibraries();
  // What the paint handler draws.
  const MainWindowPaint& PaintState() const { return paint_; }
  // The files ReadEntryPicturesAhead decodes, the largest first.
  std::vector<std::string> EntryPictureFiles() const;

  // Read-outs.
  const std::string& ProgramFolder() const { return programFolder_; }
  const std::string& SkinRoot() const { return skinRoot_; }
  int SkinFlag() const { return skinFlag_; }
  // The skin the lobby was entered with, and whether it has been switched since: a window
  // made later is made with that skin and then switched, as the windows made then were.
  std::string SkinRootAtEntry() const { return SkinRootOf(skinFlagAtEntry_); }
  bool SkinSwitchedSinceEntry() const { return skinSwitchedSinceEntry_; }
  CLoginDlg* LoginDlg() const { return login_.get(); }
  CTextTipDlg* TextTip() const { return textTip_.get(); }
  const std::vector<std::unique_ptr<CMsgbox>>& MsgBoxPool() const;

  // The members that serve others on the main window's behalf.
  CLoginPanelHost& LoginHost() { return loginHost_; }
  CUpdateListener& UpdateListener();

  // ---- the lobby buttons (lobby_button_actions.cpp) ----
  // A button of the lobby button group was clicked (0 is the close button, which Escape and
  // the window's close also press).
  virtual void OnBtnClick(int id);
  // What the quit dialog's answer does: 1003 quits, 1002 restarts, 1004 the wages window.
  void OnQuitDialogResult(int result);

  // ---- panels, sub-windows and skins (main_window_panels.cpp) ----
  const MainWindowLayout& Layout() const { return layout_; }
  controls::IBtnGroup* LobbyButtons() const { return buttons_.get(); }
  platform::web::WebView* RightTopWeb() const { return rightTopWeb_.get(); }
  CMenuDlg* MenuDlg() const { return menu_.get(); }
  // The sub-window made by the factory row `id`, null when it does not exist. A row built
  // when first asked for (BuiltWhenFirstAsked) is made here, once the lobby is entered.
  controls::CSkinWnd* SubWnd(SubWindow id);
  // The sub-window of row `id` if it has been made; makes none.
  controls::CSkinWnd* BuiltSubWnd(SubWindow id) const;
  // Shows the content panel `id` and hides the other content panels.
  void ShowSubWnd(SubWindow id);
  // Shows `panel` (null: none) and hides the other content panels.
  void ShowContentPanel(controls::CSkinWnd* panel);
  void ShowLobbyBtn(int id, bool show) override;
  void PressLobbyButton(int id) override { OnBtnClick(id); }
  // The update notes: made once with the main window as owner, shown each time.
  void ShowUpdateNotes() override;
  CUpdateDlg* UpdateNotes() const { return updateNotes_.get(); }
  // A tab of the bank panel pressed as the player would; nothing without the panel.
  void PressBankTab(int id) override;
  // The skin switch between the blue ("resource/") and the red ("res/") skin.
  void SwitchSkin();
  const std::vector<int32_t>& GoodsIds() const { return goodsIds_; }
  // The ticker, the emoticon picker, the horn dialog and the room side panel.
  CLobbyChatWindows* ChatWindows() const { return chat_.get(); }
  const std::vector<controls::TaskConfig>& Tasks() const { return tasks_; }

  // ---- the user-interface messages (ui_messages.cpp) ----
  void OnMsgBoxResult(int button, const MsgBoxRequest& request);
  void OnSitDown(const SitDownRequest& request);
  void OnChatInput(const std::string& text, int kind);
  void OnPlayerAction(int64_t key, int32_t action);
  void OnUseProp(int32_t propId, int32_t count);
  void OnOpenGame(int32_t gameId);
  void OnRoomState(int32_t roomId, int32_t bits);

  // ---- labels (main_window_labels.cpp) ----
  void SetIdText(int32_t id);
  void SetNickname(const std::string& text);
  void SetOnlineCount(int32_t count);
  void SetIngots(int64_t amount);
  void SetGold(int64_t amount);
  void SetTickets(int64_t amount);
  void SetWages(int64_t amount);
  void RefreshPlayerLabels() override;
  void RefreshWealthLabels(const PlayerValue& values) override;

  // ---- timed prompts (main_window_prompts.cpp) ----
  // The VIP check: the badge's level and whether the VIP time runs, re-checked by timer
  // 1008 ten seconds after the VIP end.
  void UpdateVip();
  bool VipExpired() const { return !paint_.vipTimeRuns; }
  // Sends `text` as a horn message every `minutes` minutes (3 or more; otherwise, or with
  // an empty text, the reminder only stops).
  void SetSpeakerReminder(int32_t minutes, const std::string& text);
  // The wealth label's tip at `point` (client coordinates), when the pointer rests there.
  void ShowWealthTip(platform::Point point);

  // ---- the session, the network and the sign-in chain ----
  LobbyCore& Core() { return core_; }
  CSession& Session();
  CLobbyNetwork& Network() { return network_; }
  CSignInChain& SignIn() { return signIn_; }
  const std::string& MatchDescriptionLink() const { return matchDspLink_; }
  // The host-alias lookup (the table starts empty).
  std::string ResolveHost(const std::string& host) const;

  void InitNet();
  void StartDownloadWorker();
  // Hands a job to the download worker when it runs; each result comes back as
  // WM_DOWNFILE_DONE, which the main window answers and otherwise leaves alone.
  void AddDownload(const DownloadJob& job);
  void EnterLobby() override;
  // The sound player and the settings page (made when the lobby is entered), the per-user
  // settings file and what the settings windows ask of the main window.
  CUserSettingsHost& Settings() { return settings_; }
  // The bank's side of the main window; null until the lobby was entered.
  CLobbyBankHost* BankHost() { return bankHost_.get(); }
  // The rooms: the room window with its table view, the hot games and the table password
  // dialog (null while they do not exist), the road into a room, the game windows.
  CRoomWnd* RoomWnd() const;
  CHotGameWnd* HotGameWnd() const;
  CPsdDlg* PsdDlg() const;
  // The mail window, made when first asked for (null before the lobby is entered).
  CMailWnd* MailWnd();
  // The shop's, the bag's, the prop dialogs' and the ticket exchange's host (null before the
  // panels are built).
  CLobbyPropHost* PropHost() const { return propHost_.get(); }
  // The player data window, made when first asked for (null before the lobby is entered).
  CPlayerDataWnd* PlayerDataWnd();
  // The reward reminder (null while it does not exist).
  CCompleteDlg* CompleteDlg() const;
  CRoomRoad& RoomRoad() { return roomRoad_; }
  CGameWindows& GameWindows() { return gameWindows_; }
  CGameProgramPort& GamePrograms() { return gamePrograms_; }
  // The player's base data arrived: the per-user settings are prepared and applied.
  void LoadUserSettings() override;
  void PlaceAndFillClasses();
  void ConnectSignUpAndStart();

  // ---- quit and restart (quit.cpp) ----
  // Message 1028: closes the server links and game windows, hides every window, ends the
  // wait screen, the save manager and the game programs, then ends the lobby (EndProcess).
  void OnQuit();
  void RestartLobby() override;
  // Starts a program of the program folder (the restart's new lobby, the font installer).
  virtual bool StartProgram(const std::string& name);

  // ---- IMainWindow ----
  void ShowNotice(const Notice& notice) override;
  int RunModalMsgBox(int32_t kind, int32_t buttonSet, const std::string& text) override;
  void SaveAccounts(const std::string& account, const std::string& hash) override;
  bool HasLoginPanel() override { return login_ != nullptr; }
  bool IsRememberChecked() override;
  void ResetLoginButton() override;
  void ShowLoginPanel() override;
  void EndWaitScreenProgram() override { ShowWaitScreen(false, {}); }
  bool RedSkin() const { return skinFlag_ != 0; }
  // Hides the main window's text tip when it shows.
  void HideTextTip();
  // Hands an http or https link to the system's browser; any other link is refused. When
  // the desktop opens nothing (no opener, or one that fails), a notice tells the player so
  // with the link's address (main_window_links.cpp): `shown`, for a link that carries the
  // player's token (the link before it), the address without its query otherwise.
  void OpenLink(const std::string& url) override;
  void OpenLink(const std::string& url, const std::string& shown);
  void OpenLinkWithToken(const std::string& link, const std::string& token) override;
  // The login chain stopped without reaching the lobby: the wait screen goes, the login
  // panel comes back with its button usable, and the player sees `text` (none when empty).
  void ReturnToLoginPanel(const std::string& text);

 protected:
  // The opening sequence, in order.
  virtual bool OnInitDialog();
  // Closes the game client of a room whose delayed close fell due, when it is still the
  // client numbered `serial` (CServerClient::Serial; 0: the room had none) and the client
  // registry exists.
  virtual void CloseGameClient(int roomId, uint64_t serial);
  // Called after each numbered step of the opening sequence (tests watch the order).
  virtual void OnOpeningStep(int step) {}
  // The lobby's panels, buttons and catalogues (built once the lobby is entered).
  virtual void BuildPanels();
  // Runs the quit dialog; its result (tests answer it themselves).
  virtual int RunQuitDialog();
  // Ends the lobby with exit code `code`: the modal run ends and the application closes
  // down (ending the process itself should that not finish in time). Tests record it.
  virtual void EndProcess(int code);
  // Hands `url` to the system's opener of web links (see OpenLink) as its only argument;
  // false when none could be started. How the opener ends is told on this window's thread
  // (OnLinkOpenerEnded), with `shown`, the address the player may see.
  virtual bool StartLinkOpener(const std::string& url, const std::string& shown);

  void RefreshLevelPicture() override;
  // The relief-fund configuration the lobby server sent.
  const ReliefConfig& Relief() const;

  bool OnCreate() override { return OnInitDialog(); }
  void OnDestroy() override;
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnTimer(uint32_t id) override;
  // The reward reminder follows the window.
  void OnMove(platform::Point topLeft) override;
  // The pointer (main_window_pointer.cpp).
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnMouseHover(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  bool OnSetCursor(platform::Point client) override;
  void OnCancel() override { OnBtnClick(0); }
  void OnClose() override { OnBtnClick(0); }
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;
  // The game programs' control and game-data messages (CGameProgramPort).
  platform::LResult OnCopyData(platform::WindowHandle sender, uint64_t tag,
                               std::span<uint8_t> data) override;

 private:
  void ReadResPath();
  // The text items' fonts, places and colours of the skin, with the chat colours.
  void StyleTexts();
  // The skin's avatar frame, left item background and VIP strip (`vipStripFile_`).
  void LoadSkinPictures();
  void CreateLobbyButtons();
  void CreateRightTopWeb();
  std::string RightTopLink() const;
  void LoadCatalogues();
  void OpenConfiguredLink(const char* section, const char* key, bool token);
  // The opener started at tick `startedMs` for the page the player knows as `shown` ended
  // with `status` (0: the desktop took it on).
  void OnLinkOpenerEnded(const std::string& shown, int status, uint64_t startedMs);
  // The notice that the page `shown` could not be opened.
  void TellLinkNotOpened(const std::string& shown);
  void RunMsgBoxStep(const MsgBoxStep& step, const MsgBoxRequest& request);
  void DestroySubWindows();
  // What the sub-window factories are given, for the current skin or the given one.
  SubWindowContext PanelContext();
  SubWindowContext PanelContext(bool redSkin);
  // The skin root of a skin flag (0: "resource/", else "res/").
  std::string SkinRootOf(int skinFlag) const;
  // Makes the window of `factory` from the skin root's folder (null when it cannot be made,
  // and then not tried again), in the table's stacking order among the main window's
  // children.
  controls::CSkinWnd* MakeSubWnd(const SubWindowFactory& factory, const SubWindowContext& context,
                                 const std::string& skinRoot);
  // A row first asked for after the entry: made as the entry would have made it, and
  // switched to the current skin when the skin has changed since.
  controls::CSkinWnd* MakeLateSubWnd(const SubWindowFactory& factory);
  // The skin switch of one window: to the current skin root's folder of its row.
  void ReskinSubWnd(const SubWindowFactory& factory, controls::CSkinWnd& wnd,
                    const SubWindowContext& context);
  void SetPointerOverAvatar(bool over);
  void OnHornReminder();
  void ShowGiftBag();
  void OnLoginCmd(platform::WParam command, const LoginInfo* info);
  void StopNetwork();
  // Starts the wait screen with the text of the last show.
  void StartWaitScreen();
  std::string ConfigPath() const { return programFolder_ + "config.ini"; }
  std::string ServerListPath() const { return programFolder_ + "svr.ini"; }
  // The program folder as its name is on disk, for the process functions.
  std::string OnDiskFolder() const;

  std::string programFolder_;
  platform::StartedProgram waitScreen_;  // the wait screen started last
  std::string waitScreenText_;           // the text of a wait screen not yet started
  CGuardMain* guard_ = nullptr;
  std::function<void()> releaseInstanceLock_;
  std::function<void(const std::string& text)> tellPlayer_;
  int exitCode_ = 0;
  MainWindowLayout layout_;
  int skinFlag_ = 0;
  int skinFlagAtEntry_ = 0;
  bool skinSwitchedSinceEntry_ = false;
  std::string resPath_;
  std::string skinRoot_;
  std::unique_ptr<CLoginDlg> login_;
  std::unique_ptr<CUserSettingsHost> settingsHost_;
  CUserSettingsHost& settings_;
  std::unique_ptr<CTextTipDlg> textTip_;
  std::unique_ptr<CMsgBoxPool> msgBoxes_;
  CMsgBoxPool& msgBoxPool_;
  struct DelayedClose {
    int roomId = 0;
    int ticks = 0;        // left
    uint64_t client = 0;  // the serial of the link's client when the room was left
  };
  std::vector<DelayedClose> delayedClose_;
  Utility::PicturePtr levelIcon_;
  MainWindowPaint paint_;
  std::shared_ptr<const Utility::Picture> avatarFrame_;
  std::shared_ptr<const Utility::Picture> leftItemBackground_;
  // The VIP strip's file below the skin root (the skin switch takes the other one), and
  // the strip itself once the lobby is entered.
  std::string vipStripFile_ = "common/vip.png";
  std::shared_ptr<const Utility::Picture> vipStrip_;
  // The player's avatar has been set from the base data: entering the lobby keeps it, even
  // when its picture did not load.
  bool avatarKnown_ = false;
  std::shared_ptr<const Utility::Picture> background_;
  std::shared_ptr<Utility::PictureReadAhead> entryPictures_;  // from the login to the entry
  // From the game list's reading to the entry.
  std::unique_ptr<Utility::PictureReadAhead> classPictures_;
  Utility::PicturePtr logo_;  // logo and girl: the skin switch brings them
  Utility::PicturePtr girl_;
  bool oldWindows_ = false;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<platform::web::HtmlViewNoScroll> rightTopWeb_;
  std::unique_ptr<CLobbyPageHost> pageHost_;
  std::unique_ptr<CUpdateDlg> updateNotes_;
  std::unique_ptr<CLobbyBankHost> bankHost_;
  std::unique_ptr<CLobbyPropHost> propHost_;
  std::unique_ptr<CMenuDlg> menu_;
  // Every row made or tried so far (null: it could not be made).
  std::map<SubWindow, std::unique_ptr<controls::CSkinWnd>> subWindows_;
  std::unique_ptr<CLobbyChatWindows> chat_;
  std::unique_ptr<CLobbyPanelHost> panelHost_;
  std::unique_ptr<CLobbyWheelHost> wheelHost_;
  std::vector<int32_t> goodsIds_;
  std::vector<controls::TaskConfig> tasks_;
  LobbyWebRefresh webRefresh_;
  bool panelsBuilt_ = false;
  bool fontPackageChecked_ = false;
  std::shared_ptr<platform::FontFamilyLook> skinFontLook_;  // started at the login
  std::string hornText_;                                    // what the horn reminder sends

  std::map<std::string, std::string> hostAlias_;
  std::string matchDspLink_;

  // The session's data and its conversation, the network and the login chain, what the main
  // window serves others as small members, and the rooms' hosts with the ports they fill
  // (main_window.cpp); the names below are the parts the main window's files use.
  struct Body;
  std::unique_ptr<Body> body_;
  LobbyCore& core_;
  CLobbyNetwork& network_;
  controls::IBtnGroupCallback& buttonCallback_;
  CLoginPanelHost& loginHost_;
  CSignInChain& signIn_;
  CConnectionEvents& connections_;
  CGameWindows& gameWindows_;
  CGameProgramPort& gamePrograms_;
  CRoomRoad& roomRoad_;
  CRoomWndHost& roomWndHost_;
  CTableHost& tableHost_;
};

// Puts the main window's chat colours into the process-wide table.
void SetLobbyChatColors();

// The text tip's colours by skin flag (0 blue, 1 red).
struct TipColors {
  platform::ColorRef frame, fill, text;
};
inline constexpr TipColors kTipColors[2] = {{0x0F0F0F, 0xCCFFFF, 0x0F0F0F},
                                            {0x079487, 0x004960, 0xD8F8FF}};

// The window text of the main window.
inline constexpr char kLobbyWindowText[] = "dromu游戏中心";
// The wait-screen program and the programs the lobby ends at opening.
inline constexpr char kWaitScreenProgram[] = "Splashy.exe";
inline constexpr char kGlimwortProgram[] = "Glimwort.exe";

}  // namespace lobby
