#include "lobby/main_window/lobby_dlg.h"

#include <cstring>

#include "base/log_thread.h"
#include "controls/btn_group.h"
#include "controls/control_notice.h"
#include "lobby/account/account_pages.h"
#include "lobby/account/login_dlg.h"
#include "lobby/account/login_pictures.h"
#include "lobby/account/web_login.h"
#include "lobby/bank/bank_results.h"
#include "lobby/core/caches.h"
#include "lobby/main_window/lobby_bank_host.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_chat_windows.h"
#include "lobby/main_window/lobby_page_host.h"
#include "lobby/main_window/lobby_panel_host.h"
#include "lobby/main_window/lobby_play_host.h"
#include "lobby/main_window/lobby_prop_host.h"
#include "lobby/main_window/lobby_wheel_host.h"
#include "lobby/main_window/login_host.h"
#include "lobby/main_window/main_window_prompts.h"
#include "lobby/main_window/player_level.h"
#include "lobby/main_window/process_helpers.h"
#include "lobby/main_window/update_listener.h"
#include "lobby/main_window/user_settings_host.h"
#include "lobby/network/connection_events.h"
#include "lobby/network/lobby_network.h"
#include "lobby/play/game_program_port.h"
#include "lobby/play/game_windows.h"
#include "lobby/play/room_road.h"
#include "lobby/play/room_wnd_host.h"
#include "lobby/play/table_host.h"
#include "lobby/popups/menu_dlg.h"
#include "lobby/popups/msgbox.h"
#include "lobby/popups/msgbox_pool.h"
#include "lobby/popups/text_tip_dlg.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/room_wnd.h"
#include "lobby/shop/shop_link.h"
#include "lobby/sign_in/package_apply.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "net/client_pool.h"
#include "net/connect_svr.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/gfx/device_context.h"
#include "platform/process.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "protocol/msg_ids.h"
#include "utility/draw/picture_cache.h"
#include "utility/draw/picture_read_ahead.h"
#include "utility/files/file_system.h"
#include "utility/files/ini_profile.h"
#include "utility/guard_main.h"
#include "utility/text/path_text.h"
#include "utility/text/text_format.h"
#include "utility/text/time_format.h"
#include "utility/web/download_queue.h"

namespace lobby {

// What the main window holds by value behind its header, in the order it was always made in
// (and is taken down in reverse). It serves the update listener what it asks of the main
// window.
struct CLobbyDlg::Body final : IUpdateListenerMain {
  explicit Body(CLobbyDlg& owner) : lobby(owner) {}

  // ---- IUpdateListenerMain ----
  Novate::INovateProxy* UpdateClient() override { return signIn.UpdateClient(); }
  bool StartProgram(const std::string& name) override { return lobby.StartProgram(name); }
  void MarkGameInstalled(const std::string& key) override { core.store.MarkGameInstalled(key); }
  void ShowNotice(const Notice& notice) override { lobby.ShowNotice(notice); }

  CLobbyDlg& lobby;
  // The session's data and its conversation, the network and the login chain.
  LobbyCore core;
  CLobbyNetwork network;
  // What the main window serves others, as small members.
  struct ButtonCallback : controls::IBtnGroupCallback {
    explicit ButtonCallback(CLobbyDlg& lobby) : lobby(lobby) {}
    void OnBtnClick(int id) override { lobby.OnBtnClick(id); }
    CLobbyDlg& lobby;
  } buttonCallback{lobby};
  CLoginPanelHost loginHost{lobby};
  CSignInHost signInHost{lobby};
  CUpdateListener updateListener{*this};
  CSignInChain signIn{signInHost,
                      lobby,
                      core,
                      network,
                      &updateListener,
                      [this](const std::string& host) { return lobby.ResolveHost(host); }};
  CConnectionEvents connections{network, core, signIn, lobby};

  // The rooms' hosts (after the network they use) and the ports they fill.
  CLobbyPlayHost playHost{lobby, core, network};
  CGameWindows gameWindows{playHost};
  CGameProgramPort gamePrograms{playHost, gameWindows};
  CRoomRoad roomRoad{playHost, gameWindows, gamePrograms};
  CRoomWndHost roomWndHost{playHost, roomRoad};
  CTableHost tableHost{playHost};
  ScopedView<IRoomView> roomPort{core.views.room, &roomRoad};
  ScopedView<IGameListView> gameListPort{core.views.gameList, &roomWndHost};
  ScopedView<IMatchListView> matchListPort{core.views.matchList, &roomWndHost};
  ScopedView<chat::IChatRoomWindows> chatRoomsPort{core.views.chatRooms, &roomRoad};
};

CLobbyDlg::CLobbyDlg(std::string programFolder)
    : programFolder_(programFolder.empty() ? platform::ProgramFolder() : std::move(programFolder)),
      settingsHost_(std::make_unique<CUserSettingsHost>(*this)),
      settings_(*settingsHost_),
      msgBoxes_(std::make_unique<CMsgBoxPool>()),
      msgBoxPool_(*msgBoxes_),
      body_(std::make_unique<Body>(*this)),
      core_(body_->core),
      network_(body_->network),
      buttonCallback_(body_->buttonCallback),
      loginHost_(body_->loginHost),
      signIn_(body_->signIn),
      connections_(body_->connections),
      gameWindows_(body_->gameWindows),
      gamePrograms_(body_->gamePrograms),
      roomRoad_(body_->roomRoad),
      roomWndHost_(body_->roomWndHost),
      tableHost_(body_->tableHost) {
  // The top 31 rows (y up to 30) are the window's drag bar.
  SetCaption(TopRows(31));
  signIn_.SetProgramFolder(programFolder_);
  core_.players.SetProgramFolder(programFolder_);
  core_.views.main = this;
  // The main window's own server messages; every feature's come with the core.
  core_.router.On<MsgAuthLoginRe>(
      MSGAUTHLOGINRE, [this](const MsgAuthLoginRe& m, int) { signIn_.OnAuthAnswer(m); });
  core_.router.On<MsgLsDayFirstLogin>(MSGLSDAYFIRSTLOGIN, [this](const MsgLsDayFirstLogin& m, int) {
    // The day's first login: the gift-bag pop-up shows half a second later.
    if (m.flag != 0)
      SetTimer(kTimerGiftBag, kGiftBagDelayMs);
  });
}

CLobbyDlg::~CLobbyDlg() {
  Destroy();
}

void CLobbyDlg::SetSessionAccount(const std::string& account, const std::string& passwordHash) {
  core_.session.account = account;
  core_.session.passwordHash = passwordHash;
}

const std::vector<std::unique_ptr<CMsgbox>>& CLobbyDlg::MsgBoxPool() const {
  return msgBoxPool_.Boxes();
}

CUpdateListener& CLobbyDlg::UpdateListener() {
  return body_->updateListener;
}

CSession& CLobbyDlg::Session() {
  return core_.session;
}

void CLobbyDlg::LoadUserSettings() {
  settings_.InitUserConfig();
}

const ReliefConfig& CLobbyDlg::Relief() const {
  return core_.relief;
}

bool CLobbyDlg::CreateDialog() {
  CreateParams params;
  params.className = "CLobbyDlg";
  params.rect = platform::Rect{0, 0, 0, 0};
  return Create(params);
}

int CLobbyDlg::DoModal() {
  return platform::MessageQueue::Current().RunModal(*this);
}

void CLobbyDlg::SetCrashGuard(CGuardMain* guard) {
  guard_ = guard;
  if (guard_)
    guard_->SetDumpSubfolder("LobbyDump");
}

void CLobbyDlg::ReadResPath() {
  // set.lock names the skin folders; a missing file is created with the defaults.
  const std::string path = programFolder_ + "set.lock";
  if (!Utility::FileExists(path)) {
    IniWriteString("lobby", "respath", "resource\\", path);
    IniWriteString("game", "respath", "game\\resource\\", path);
  }
  resPath_ = IniGetString("lobby", "respath", path);
  skinFlag_ = resPath_ == "resource\\" ? 0 : 1;
  // The skins' paths were written with '\'.
  skinRoot_ = programFolder_ + ToForwardSlashes(resPath_);
}

bool CLobbyDlg::OnInitDialog() {
  // A configuration package cut short is finished or undone before anything reads the
  // folder.
  RecoverPackageApply(programFolder_);
  // 1. Icons and the minimise box have no meaning for a borderless X window.
  OnOpeningStep(1);
  // 2. The log lies in the program folder the lobby runs from.
  Base::CLogThread::Start(programFolder_ + "log/");
  Base::CLogThread::Write(Base::CLogThread::kInfo, "********************Lobby*******************");
  OnOpeningStep(2);
  // 3. The window size from the screen, published for every window's layout.
  layout_ = ChooseMainWindowLayout(platform::ScreenSize());
  SetMainWindowLayout(layout_);
  OnOpeningStep(3);
  // 4. The skin folder.
  ReadResPath();
  // The login panel's pictures are decoded while steps 5-6 run and the font thread reads
  // the setup, ready when the panel is built in step 7.
  auto loginPictures =
      std::make_unique<Utility::PictureReadAhead>(LoginPanelPictures(skinRoot_ + "login/"));
  OnOpeningStep(4);
  // 5. Placed and sized when the lobby is entered.
  Move(platform::Rect{0, 0, 0, 0});
  OnOpeningStep(5);
  // 6. The caches read the pictures of this program folder.
  SetCacheProgramFolder(programFolder_);
  InitTexts();
  LoadShieldedWords();
  OnOpeningStep(6);
  // 7. The login panel, the focus, the text tip and the message-box pool.
  login_ = std::make_unique<CLoginDlg>(this, &loginHost_);
  login_->Init(skinRoot_ + "login/");
  loginPictures.reset();
  SetFocus();
  Activate();
  textTip_ = std::make_unique<CTextTipDlg>();
  const TipColors& tip = kTipColors[skinFlag_ == 0 ? 0 : 1];
  textTip_->Init(tip.frame, tip.fill, tip.text);
  auto box = std::make_unique<CMsgbox>(this);
  box->Create(skinRoot_ + "msgbox/");
  msgBoxPool_.Boxes().push_back(std::move(box));
  // The web views' lines go to the lobby's log.
  platform::web::SetWebViewLog([](const std::string& line) {
    Base::CLogThread::Write(Base::CLogThread::kInfo, line.c_str());
  });
  // A control that cannot load its own skin tells the player through the same boxes.
  controls::SetNoticeFunction([this](const std::string& text) {
    ShowNotice({3, 0, 1, kMsgBtnOk, text});
  });
  OnOpeningStep(7);
  // 8. The session's data, the network, the download worker and the web logins.
  core_.results.SetMainWindow(Handle());
  core_.results.SetEraseConnecting([this](int32_t roomId) { network_.EraseConnecting(roomId); });
  core_.requests.SetProgramFolder(programFolder_);
  core_.store.SetHostResolver([this](const std::string& host) { return ResolveHost(host); });
  InitNet();
  StartDownloadWorker();
  signIn_.CreateWebLogins();
  OnOpeningStep(8);
  // 9. A running "Glimwort" of ours is ended. One look through the running processes
  // serves this step and step 12: nothing between them starts a wait screen.
  const std::vector<pid_t> running =
      platform::FindProcessesByName({kGlimwortProgram, kWaitScreenProgram}, OnDiskFolder());
  platform::TerminateOurProcess(running[0], OnDiskFolder());
  OnOpeningStep(9);
  // 10.
  SetTitle(kLobbyWindowText);
  OnOpeningStep(10);
  // 11.
  login_->Show(platform::ShowMode::kShow);
  OnOpeningStep(11);
  // 12. A wait screen left from an earlier run is ended.
  platform::TerminateOurProcess(running[1], OnDiskFolder());
  OnOpeningStep(12);
  // 13.
  // (Timer 1012 runs only while the delayed-close list holds a room: QueueDelayedClose.)
  SetTimer(kTimerShowAdvert, 200);
  // Posted messages go before painting: the check paints and shows the panel first.
  platform::PostTask(Handle(), [this] { CheckLibraries(); });
  OnOpeningStep(13);
  return true;
}

namespace {

// The most bytes of the shielded-word list that are read.
constexpr size_t kMaxShieldedText = 39999;

// The avatar frame and the left item background below the skin root.
constexpr char kAvatarFramePicture[] = "lobby/headbox.png";
constexpr char kLeftItemPicture[] = "lobby/LeftItembk.png";

// The layout's lobby background below the skin root (the small layout has its own).
const char* LobbyBackground(bool smallLayout) {
  return smallLayout ? "lobby/bkg_small.png" : "lobby/bkg.png";
}

// The room window's skin folder below the skin root.
std::string RoomFolder() {
  const SubWindowFactory* room = FindSubWindowFactory(SubWindow::kRoom);
  return room ? room->folder : "";
}

struct TextItemRow {
  TextItem MainWindowPaint::*item;
  const char* font;
  uint32_t format;
  platform::Rect rect;
  platform::ColorRef color[2];  // by skin flag
};
const TextItemRow kTextItems[] = {
    {&MainWindowPaint::title, "微软雅黑,17,1", 2, {918, 120, 1218, 137}, {0xD9BE33, 0x0179B7}},
    {&MainWindowPaint::id, "宋体,14,0", 0, {321, 47, 441, 65}, {0xFFFFFF, 0xFAFAFA}},
    {&MainWindowPaint::nickname, "宋体,14,0", 0, {140, 46, 260, 64}, {0xFFFFFF, 0xFAFAFA}},
    {&MainWindowPaint::ingots, "宋体,14,0", 0, {290, 78, 410, 96}, {0xFFFFFF, 0xFAFAFA}},
    {&MainWindowPaint::gold, "宋体,14,0", 0, {108, 78, 228, 96}, {0xFFFFFF, 0xFAFAFA}},
    {&MainWindowPaint::tickets, "宋体,14,0", 0, {108, 108, 228, 128}, {0xFFFFFF, 0xFAFAFA}},
    {&MainWindowPaint::online, "宋体,14,0", 0, {18, 140, 183, 160}, {0x000000, 0xE8DAB2}},
};
// The small layout's left column starts at y 140, over the online count's place: there the
// count stands in the free band between the header and the ticker.
constexpr platform::Rect kSmallOnlineRect{80, 138, 245, 156};

}  // namespace

void SetLobbyChatColors() {
  for (int32_t key : {0, 1, 3, 4})
    SetChatColor(key, 0xE2D06F);
  for (int32_t key : {5, 6, 7, 8, 11})
    SetChatColor(key, 0xFAFAFA);
  SetChatColor(2, 0x38386C);
}

void CLobbyDlg::InitTexts() {
  // 1.
  const std::string title = IniGetString("main", "windowtext", programFolder_ + "config.ini");
  SetTitle(title);
  // 2.-3.
  StyleTexts();
  paint_.title.text = title;
  // 4.-6. The avatar frame, the left item background, the VIP strip and the first avatar
  // show only in the lobby: they are decoded when it is entered (LoadLobbyPictures).
}

void CLobbyDlg::StyleTexts() {
  SetLobbyChatColors();
  const int scheme = skinFlag_ == 0 ? 0 : 1;
  for (const TextItemRow& row : kTextItems) {
    TextItem& item = paint_.*row.item;
    item.font = GetFont(row.font);
    item.format = row.format;
    item.rect = row.rect;
    item.color = row.color[scheme];
  }
  if (layout_.smallLayout)
    paint_.online.rect = kSmallOnlineRect;
}

void CLobbyDlg::LoadSkinPictures() {
  // Through the picture cache: the entry's read-ahead may have decoded them already.
  avatarFrame_ = Utility::LoadSharedPicture(skinRoot_ + kAvatarFramePicture);
  paint_.avatarFrame = PlaceAt(avatarFrame_.get(), kAvatarFrameAt);
  leftItemBackground_ = Utility::LoadSharedPicture(skinRoot_ + kLeftItemPicture);
  paint_.leftItemBackground = leftItemBackground_.get();
  vipStrip_ = Utility::LoadSharedPicture(skinRoot_ + vipStripFile_);
  paint_.vip = PlaceVipStrip(vipStrip_.get());
}

void CLobbyDlg::ReadGameCatalogue() {
  core_.scripts.Refill();  // a sign-in starts reading its configuration
  const bool listed = core_.store.ReadGameList(programFolder_);
  paint_.quvo = core_.store.Config().quvo;
  paint_.wages.text.clear();
  paint_.wages.font = GetFont("宋体,14,0");
  paint_.wages.color = skinFlag_ != 0 ? 0xFAFAFA : 0xFFFFFF;
  paint_.wages.format = 0;
  paint_.wages.rect = {290, 108, 410, 128};
  if (listed)
    paint_.title.text =
        Utility::FormatString("%s %s", paint_.title.text.c_str(), core_.store.Version().c_str());
  // A sign-in under way: the pictures of the classes the carousel shows first at the entry
  // are decoded beside the rest of the chain (what is not ready then is drawn when it is).
  if (listed && entryPictures_ && !panelsBuilt_ && !classPictures_)
    classPictures_ = std::make_unique<Utility::PictureReadAhead>(
        core_.store.ClassPictureFiles(skinRoot_, CClassPages::kPerPage));
  InvalidateAll();
}

void CLobbyDlg::ReadEntryPicturesAhead() {
  if (panelsBuilt_ || entryPictures_)
    return;
  entryPictures_ = std::make_shared<Utility::PictureReadAhead>(EntryPictureFiles());
}

std::vector<std::string> CLobbyDlg::EntryPictureFiles() const {
  // The largest first: the lobby's and the room window's backgrounds, then the lobby's own
  // pictures and the carousel's in the order the entry takes them, then the strips of the
  // lobby buttons the entry's first paint draws.
  std::vector<std::string> files{skinRoot_ + LobbyBackground(layout_.smallLayout),
                                 skinRoot_ + RoomFolder() + CRoomWnd::kBackground,
                                 skinRoot_ + kAvatarFramePicture, skinRoot_ + kLeftItemPicture,
                                 skinRoot_ + vipStripFile_};
  for (const char* name : CClassShowWnd::kShownPictures)
    files.push_back(skinRoot_ + RoomFolder() + name);
  for (const LobbyButtonPlace& b : MakeLobbyButtonLayout(layout_.width, layout_.height,
                                                         layout_.smallLayout, core_.store.Config())
                                       .buttons)
    if (b.visible)
      files.push_back(skinRoot_ + b.picture);
  files.push_back(skinRoot_ + kBadgePicture);
  return files;
}

void CLobbyDlg::LoadLobbyPictures() {
  background_ = Utility::LoadSharedPicture(skinRoot_ + LobbyBackground(layout_.smallLayout));
  paint_.background = background_.get();
  LoadSkinPictures();
  // The player's own avatar when the base data came first (placed even when its picture
  // is missing), the first one otherwise.
  if (!avatarKnown_)
    paint_.avatar = PlaceAt(GetHeadImage(0), kAvatarAt);
  InvalidateAll();
}

void CLobbyDlg::LoadShieldedWords() {
  std::string text = IniGetString("config", "text", programFolder_ + "shieldingtext.sec");
  if (text.size() > kMaxShieldedText)
    text.resize(kMaxShieldedText);
  std::vector<std::string> words = Utility::SplitString(text, ',');
  for (std::string& word : words)
    word = platform::GbkToUtf8(word);
  core_.store.SetShieldedWords(std::move(words));
}

void CLobbyDlg::ShowWaitScreen(bool show, const std::string& text) {
  if (show) {
    // The wait screen is a single-instance program: while the one started last still
    // runs, another would end at once without a window, so none is started (a sign-in
    // shows one wait screen, not one per step).
    if (waitScreen_.IsRunning())
      return;
    waitScreenText_ = text;
    if (Handle() == platform::kNoWindow)
      StartWaitScreen();
    else if (!HasTimer(kTimerWaitScreen))
      SetTimer(kTimerWaitScreen, kWaitScreenDelayMs);
    return;
  }
  // The answer came before the wait was worth a screen: none of ours is started.
  KillTimer(kTimerWaitScreen);
  if (!waitScreen_.Terminate()) {
    // Not ours, or ours has ended: whichever runs is found by its name.
    platform::TerminateProcessByName(kWaitScreenProgram, OnDiskFolder());
  }
}

void CLobbyDlg::StartWaitScreen() {
  // It ends with the lobby: a wait screen left over by a crash or a restart would hide the
  // desktop for its whole lifetime.
  waitScreen_.Start(
      platform::ResolvePath(programFolder_ + platform::StripExeSuffix(kWaitScreenProgram)),
      {WaitScreenParameter(skinFlag_, waitScreenText_)}, platform::ChildLifetime::kEndsWithUs);
}

void CLobbyDlg::UpdateLevelIcon() {
  // A picture that does not load leaves the window without a level icon.
  levelIcon_ = Utility::LoadImageFile(LevelIconPath(skinRoot_, OnlineMinutes()));
}

void CLobbyDlg::RefreshLevelPicture() {
  // The badge's place is redrawn at the size of the old and of the new picture.
  auto badgeRect = [](const Utility::Picture* icon) {
    return icon ? platform::Rect::FromXYWH(kLevelAt.x, kLevelAt.y, icon->Width(), icon->Height())
                : platform::Rect{};
  };
  const platform::Rect before = badgeRect(levelIcon_.get());
  UpdateLevelIcon();
  const platform::Rect after = badgeRect(levelIcon_.get());
  if (!before.IsEmpty())
    Invalidate(before);
  if (!after.IsEmpty())
    Invalidate(after);
}

std::string CLobbyDlg::OnDiskFolder() const {
  return platform::ResolvePath(programFolder_);
}

std::string CLobbyDlg::GetShopLink() const {
  std::string link = IniGetString("main", "shoplink", programFolder_ + "config.ini");
  return BuildShopLink(link, core_.session.account, core_.session.passwordHash, GetLocalTimeMs(),
                       core_.requests.ServerClockOffset());
}

bool CLobbyDlg::CheckOldWindows() {
  oldWindows_ = IsOldWindows();
  return oldWindows_;
}

void CLobbyDlg::CloseGameClient(int roomId, uint64_t serial) {
  if (CPool* registry = network_.Registry())
    registry->CloseGameClient(roomId, serial);
}

void CLobbyDlg::SetOnlineMinutes(int minutes) {
  core_.session.baseInfo.value[PlayerBaseInfo::kExperience] = minutes;
  RefreshLevelPicture();
}

int CLobbyDlg::OnlineMinutes() const {
  return core_.session.baseInfo.value[PlayerBaseInfo::kExperience];
}

void CLobbyDlg::QueueDelayedClose(int roomId, int ticks) {
  // The room may be entered again before the ticks run out: its new link replaces this one
  // (which closes it), and the close that falls due then must not end the new one.
  CPool* registry = network_.Registry();
  delayedClose_.push_back({roomId, ticks, registry ? registry->GameClientSerial(roomId) : 0});
  if (!HasTimer(kTimerDelayedClose))
    SetTimer(kTimerDelayedClose, 500);
}

std::vector<std::pair<int, int>> CLobbyDlg::DelayedCloseList() const {
  std::vector<std::pair<int, int>> list;
  for (const DelayedClose& close : delayedClose_)
    list.emplace_back(close.roomId, close.ticks);
  return list;
}

void CLobbyDlg::OnTimer(uint32_t id) {
  switch (id) {
    case kTimerSession1001:
      core_.requests.RequestRefreshInfo(1024, 0);
      break;
    case kTimerSession1002:
      core_.requests.RequestRefreshInfo(2048, 0);
      break;
    case kTimerSession1003:
      // One more minute online, counted as 60 (wrapping like the 32-bit value it is).
      SetOnlineMinutes(static_cast<int32_t>(static_cast<uint32_t>(OnlineMinutes()) + 60u));
      break;
    case kTimerRefresh:
      // Once: lobby button 12 (refresh), disabled while the refresh ran, goes back to
      // normal when the button group exists.
      KillTimer(kTimerRefresh);
      if (buttons_)
        buttons_->SetBtnState(kBtnRefresh, controls::kBtnNormal);
      break;
    case kTimerBlink:
      // The blink of the flashing lobby buttons; it rests while none of them shows
      // (ShowLobbyBtn starts it again).
      if (buttons_ && buttons_->IsFlashShowing())
        buttons_->Flash();
      else
        KillTimer(kTimerBlink);
      break;
    case kTimerLobbyWebRefresh:
      webRefresh_.OnTick(rightTopWeb_.get());
      // The reload is done once per run: later ticks would only wake the program.
      KillTimer(kTimerLobbyWebRefresh);
      break;
    case kTimerGiftBag:
      ShowGiftBag();
      break;
    case kTimerVipCheck:
      UpdateVip();
      break;
    case kTimerHornReminder:
      OnHornReminder();
      break;
    case kTimerShowAdvert:
      if (login_)
        login_->ShowAdvert();
      KillTimer(kTimerShowAdvert);
      break;
    case kTimerLoginTimeout:
      signIn_.OnLoginTimeout();
      break;
    case kTimerTaskMinute:
      core_.tasks.OnMinute();
      break;
    case kTimerWaitScreen:
      KillTimer(kTimerWaitScreen);
      StartWaitScreen();
      break;
    case kTimerTablesWait:
      // Once; the road sets it again for an entry that still waits.
      KillTimer(kTimerTablesWait);
      roomRoad_.OnTablesWaitOver();
      break;
    case kTimerDelayedClose:
      for (size_t i = 0; i < delayedClose_.size();) {
        if (--delayedClose_[i].ticks <= 0) {
          const DelayedClose due = delayedClose_[i];
          delayedClose_.erase(delayedClose_.begin() + long(i));
          CloseGameClient(due.roomId, due.client);
        } else {
          ++i;
        }
      }
      if (delayedClose_.empty())
        KillTimer(kTimerDelayedClose);
      break;
    default:
      break;
  }
}

void CLobbyDlg::OnPaintContent(platform::DeviceContext& dc) {
  // Until the game list brings the background picture, a plain colour lies under the rest.
  if (!paint_.background)
    dc.FillRect(ClientRect(), platform::MakeRgb(236, 242, 250));
  paint_.level = levelIcon_.get();
  DrawMainWindow(dc, paint_);
}

platform::LResult CLobbyDlg::OnMessage(uint32_t id, platform::WParam wparam,
                                       platform::LParam lparam) {
  switch (id) {
    case WM_LOBBY_LOGINCMD:
      OnLoginCmd(wparam, reinterpret_cast<const LoginInfo*>(lparam));
      return 0;
    case WM_LOBBY_WEBLOGIN:
      signIn_.OnWebLoginResult(static_cast<int>(wparam), CWebLogin::LinkOf(lparam));
      return 0;
    case WM_LOBBY_NETEVENT:
      if (lparam)
        connections_.OnNetEvent(static_cast<int>(wparam),
                                *reinterpret_cast<const NetEventInfo*>(lparam));
      return 0;
    case WM_LOBBY_QUIT:
      OnQuit();
      return 0;
    case WM_LOBBY_NETMSG:
      return core_.router.OnNetMsg(wparam, lparam);
    case WM_LOBBY_CONNECTFAIL:
      // The connect worker has ended whatever wait screen ran; one still to come, or
      // started since, is not wanted either.
      ShowWaitScreen(false, {});
      connections_.OnConnectFail(static_cast<int>(wparam));
      return 0;
    case WM_LOBBY_MSGBOXRESULT:
      if (lparam)
        OnMsgBoxResult(static_cast<int>(wparam), *reinterpret_cast<const MsgBoxRequest*>(lparam));
      return 0;
    case WM_LOBBY_SITDOWN:
      if (wparam)
        OnSitDown(*reinterpret_cast<const SitDownRequest*>(wparam));
      return 0;
    case WM_LOBBY_CHATINPUT:
      if (wparam)
        OnChatInput(reinterpret_cast<const char*>(wparam), static_cast<int>(lparam));
      return 0;
    case WM_LOBBY_PLAYERACTION:
      if (wparam && lparam) {
        // The key travels as two int32 in memory order, low half first.
        int32_t halves[2];
        std::memcpy(halves, reinterpret_cast<const void*>(wparam), sizeof halves);
        OnPlayerAction(CSession::MakeKey(halves[1], halves[0]),
                       *reinterpret_cast<const int32_t*>(lparam));
      }
      return 0;
    case WM_LOBBY_USEPROP:
      OnUseProp(static_cast<int32_t>(wparam), static_cast<int32_t>(lparam));
      return 0;
    case WM_LOBBY_OPENGAME:
      OnOpenGame(static_cast<int32_t>(wparam));
      return 0;
    case WM_LOBBY_ROOMSTATE:
      OnRoomState(static_cast<int32_t>(wparam), static_cast<int32_t>(lparam));
      return 0;
    default:
      return 0;
  }
}

void CLobbyDlg::OnDestroy() {
  controls::SetNoticeFunction(nullptr);
  platform::web::SetWebViewLog(nullptr);
  // 1. No timer of the window fires any more.
  for (uint32_t timer : std::initializer_list<uint32_t>{
           kTimerSession1001, kTimerSession1002, kTimerSession1003, kTimerShowAdvert,
           kTimerDelayedClose, kTimerLoginTimeout, kTimerRefresh, kTimerGiftBag, kTimerVipCheck,
           kTimerHornReminder, kTimerTaskMinute, kTimerWaitScreen, kTimerTablesWait})
    KillTimer(timer);
  // 2.-4. The workers and the network go before the windows they report to.
  signIn_.Stop();
  StopNetwork();
  // 5.
  Base::CLogThread::Stop();
  // 7.-8. The buttons, every sub-window and the login panel, then the text tip.
  DestroySubWindows();
  login_.reset();
  textTip_.reset();
  // 9.
  msgBoxPool_.Clear();
  // 10. The game windows, then the caches that they and the panels drew from.
  gameWindows_.CloseAll();
  paint_.avatar = {};
  avatarKnown_ = false;
  FreeHeadImages();
  FreePropImages();
  FreeGameDlls();
}

platform::LResult CLobbyDlg::OnCopyData(platform::WindowHandle sender, uint64_t tag,
                                        std::span<uint8_t> data) {
  if (gamePrograms_.OnCopyData(sender, tag, data))
    return 1;
  return controls::CSkinWnd::OnCopyData(sender, tag, data);
}

}  // namespace lobby
