// The main window's side of the server connections: the dispatch of every server message
// (1025) to its handler, the connect worker's needs of the main window (the set of rooms
// being connected, the link pool, the wait screen) and the player's notice of a failed
// connect. `CLobbyDlg` derives from this class; it is a window of its own so that the
// handlers can use the main window's timers.
//
// User-interface thread only, except where a method says otherwise.
#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>

#include "base/lock.h"
#include "net/connect_svr.h"
#include "platform/ui/window.h"
#include "protocol/records_recv.h"

namespace lobby {

// Timer of the main window that shows the gift-bag pop-up after the day's first login.
inline constexpr uint32_t kTimerGiftBag = 1006;
// The only match-error code that has a handler.
inline constexpr int32_t kMatchErrorNoticeCode = 113008;
// What the player is told when a server cannot be reached.
inline constexpr char kNetworkFailureText[] = "请检测网络是否异常！";

// The relief-fund configuration (MSGLSSINGUPCFG): the allowance may be claimed below the
// gold limit, as many times as claims are left.
struct ReliefConfig {
  int32_t goldLimit = 0;
  int32_t claimsLeft = 0;
};

class CLobbyDispatch : public platform::Window, public IConnectHost {
 public:
  CLobbyDispatch();
  ~CLobbyDispatch() override;

  // Message 1025: reads the message's record from the body and calls its handler, inside a
  // catch-all: a body that cannot be read, or a handler that fails, costs one log line and
  // the message. `header` points to a NetMsgHeader, `body` to its unscrambled bytes; both
  // are valid only during the call. Always 0.
  platform::LResult OnMsg(platform::WParam header, platform::LParam body);

  // WM_LOBBY_CONNECTFAIL, posted by the connect worker: tells the player, and after a
  // failed lobby connect offers the log-in button again.
  void OnConnectFail(int kind, int roomId);

  // ---- rooms being connected (connection lock; any thread) ----
  // True when the room was not in the set and is now.
  bool AddConnecting(int roomId);
  void EraseConnecting(int roomId) override;
  bool IsConnecting(int roomId) const;

  // ---- the connect worker's host (worker thread) ----
  // The link pool the main window opened (null before and after). Any thread.
  void SetLinkPool(ILinkPool* pool) { linkPool_.store(pool, std::memory_order_release); }
  ILinkPool* ConnectLinkPool() override { return linkPool_.load(std::memory_order_acquire); }
  void EndWaitScreen() override;

  // ---- values the inline cases keep ----
  // The experience value behind the level picture: the seventh value of the session's
  // base data (MSGONLINETIME and the base data write it). Setting it refreshes the level
  // picture; without an attached lobby core there is no session, and it reads 0.
  void SetExperience(int32_t experience);
  int32_t Experience() const;
  ReliefConfig& Relief() { return relief_; }
  const ReliefConfig& Relief() const { return relief_; }

 protected:
  // Routes 1025 and WM_LOBBY_CONNECTFAIL; the main window hands on what it does not handle.
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;

  // Where the dispatch's lines go (the process log). Any thread.
  virtual void DispatchLog(int level, const std::string& text);
  // The player's notices that belong to the message-box pool and the login panel.
  virtual void ShowNetworkFailure(const std::string& text) {}
  virtual void ShowLoginButton() {}
  // Shows the level picture of the current experience.
  virtual void RefreshLevelPicture() {}

  // ---- server-message handlers ("roomId": the game link's room; 0 from the others) ----
  virtual void OnMSGRESULT(const MsgResult& msg, int roomId);
  virtual void OnMSGREQNETTYPE(int32_t zero);
  virtual void OnMSGSYSSYNC(int32_t value);
  virtual void OnMSGSYSLOOTITEM(const MsgSysLootItem& msg);
  virtual void OnMSGPLAYERBASEINFO(const MsgPlayerBaseInfo& msg);
  virtual void OnMSGPLAYERVALUE(const MsgPlayerValue& msg);
  virtual void OnMSGPLAYERGAMEINFO(const MsgPlayerGameInfo& msg, int roomId);
  virtual void OnMSGPLAYERITEMINFO(const MsgPlayerItemInfo& msg);
  virtual void OnMSGPLAYERMAILINFO(const MsgPlayerMailInfo& msg);
  virtual void OnMSGPLAYERTASKINFO(const MsgPlayerTaskInfo& msg);
  virtual void OnMSGPLAYERRIGHTINFO(int32_t value);
  virtual void OnMSGPLAYERRECHAGEITEM(const MsgPlayerRechageItem& msg);
  virtual void OnMSGONLINE(const MsgOnline& msg);
  virtual void OnMSGCHAT(const MsgChat& msg, int roomId);
  virtual void OnMSGREFRESHPLAYERITEM(const MsgRefreshPlayerItem& msg, int roomId);
  virtual void OnMSGSSZACTIVITYRECORD(const MsgSszActivityRecord& msg);
  virtual void OnTickDownUserMsg(const MsgTickDownUser& msg);
  virtual void OnSysMsgboxMsg(const MsgSysMsgbox& msg);
  virtual void OnWeiXinRegRes(const MsgWeiXinRegRes& msg);
  virtual void OnMSGAUTHLOGINRE(const MsgAuthLoginRe& msg);
  virtual void OnMSGBANKTRANSFERCFG(const MsgBankTransferCfg& msg);
  virtual void OnMSGRESBANKTRANSFER(const MsgResBankTransfer& msg);
  virtual void OnMSGPLAYERITEMCFG(const MsgPlayerItemCfg& msg);
  virtual void OnMSGLSRETICKET(const MsgLsReTicket& msg);
  virtual void OnMSGLSREGETNICKNAME(const MsgLsReGetNickname& msg);
  virtual void OnMSGLSROULETTETEXT(const RouletteText& msg);
  virtual void OnMSGLSROULETTETEXTLIST(const MsgLsRouletteTextList& msg);
  virtual void OnMSGLSRESQUERYTREASURELOG(const MsgLsResQueryTreasureLog& msg);
  virtual void OnMSGGMRESPLAYERINFO(const MsgGmResPlayerInfo& msg);
  virtual void OnMSGGMRESPLAYERBALANCESCORE(const MsgGmResPlayerBalanceScore& msg);
  virtual void OnMSGGMRESMODFIYBALANCESCORE(const MsgGmResModfiyBalanceScore& msg);
  virtual void OnMSGSSMATCHSTATUS(const MsgSsMatchStatus& msg);
  virtual void OnMSGSSMATCHLIST(const MsgSsMatchList& msg);
  virtual void OnMSGSSSIGNUPNUMBER(const MsgSsSignUpNumber& msg);
  virtual void OnMSGSSRESMATCHIO(const MsgSsResMatchIO& msg);
  virtual void OnMSGSSJOINMS(int32_t value);
  virtual void OnMSGSSAWARD(const MsgSsAward& msg);
  virtual void OnMSGGAMEMSG(const MsgGameMsg& msg, int roomId);
  virtual void OnMSGTABLELIST(const MsgTableList& msg);
  virtual void OnMSGPLAYERLIST(const MsgPlayerList& msg, int roomId);
  virtual void OnMSGPLAYERINFOROOM(const MsgPlayerInfoRoom& msg, int roomId);
  virtual void OnMSGPLAYERCHANGESEAT(const MsgPlayerChangeSeat& msg, int roomId);
  virtual void OnMSGPLAYERACT(const MsgPlayerAct& msg, int roomId);
  virtual void OnMSGWATCHERLEAVE(const MsgWatcherLeave& msg, int roomId);
  virtual void OnMSGGSMATCHSTART(int32_t first, int32_t second, int roomId);
  virtual void OnMSGMATCHSTEP(const MsgMatchStep& msg, int roomId);
  virtual void OnMSGMATCHDATA(const MsgMatchData& msg, int roomId);
  virtual void OnMSGMATCHSCORE(const MsgMatchScore& msg, int roomId);
  virtual void OnMSGTABLESTATUS(const MsgTableStatus& msg, int roomId);
  virtual void OnMSGTABLEMULTIPLE(const MsgTableMultiple& msg, int roomId);
  virtual void OnMSGGAMERESULT(const MsgGameResult& msg, int roomId);
  virtual void OnMSGGSNOTIFYCLIENT(const MsgGsNotifyClient& msg, int roomId);
  virtual void OnMSGGSSAVEGAME(const MsgGsSaveGame& msg, int roomId);
  // The day's first login: starts the gift-bag timer (only called with a set flag).
  virtual void OnMSGLSDAYFIRSTLOGIN(const MsgLsDayFirstLogin& msg);
  // A match error of code 113008, with the first value.
  virtual void OnMSGMatchError(int32_t value);

 private:
  template <typename R, typename F>
  void ReadAndCall(const char* name, const char* body, int32_t len, F&& handler);
  template <typename F>
  void Call(const char* name, F&& handler);
  void InlineMSGONLINETIME(const MsgOnlineTime& msg);
  void InlineMSGLSSINGUPCFG(const MsgLsSingUpCfg& msg);
  void InlineMSGLSDAYFIRSTLOGIN(const MsgLsDayFirstLogin& msg);
  void InlineMSGMatchError(const MsgMatchError& msg);

  mutable CCritSec connectLock_;
  std::set<int> connecting_;
  std::atomic<ILinkPool*> linkPool_{nullptr};
  ReliefConfig relief_;
};

}  // namespace lobby
