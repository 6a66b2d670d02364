// The chat of a signed-in lobby on a real X server (Xvfb), against the local game centre:
// in room 101 the room's chat panel shows the centre's loudspeaker line with its animated
// face, and Chinese text with a face code typed with xdotool into the horn dialog reaches
// the room's game server as the typed GBK bytes and comes back into the room's chat.
// Screenshots of both steps are left in the build folder (x11-chat-horn.png,
// x11-chat-room.png). Skipped when Xvfb, xdotool or ImageMagick's import is missing.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../platform/x11_test_support.h"
#include "lobby/main_window/lobby_chat_windows.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/network/lobby_network.h"
#include "lobby/popups/msgbox.h"
#include "lobby/shop/bag_view.h"
#include "lobby/shop/shop_dlg.h"
#include "lobby/sums/lobby_core.h"
#include "lobby_test_support.h"
#include "net/clients.h"
#include "platform/process.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/web/helper_program.h"
#include "platform/x11/display.h"
#include "tests/lobby/centre_sign_in.h"
#include "tests/lobby/centre_tokens.h"
#include "tests/lobby/fake_views_test.h"
#include "tests/lobby/x11_centre_test.h"

// Xlib last (its macros).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace lobby {
namespace {

// The fill colours (0xRRGGBB) of the default skin's faces [:2] and [:5].
constexpr uint32_t kFaceTwoFill = 0xFAA03C;
constexpr uint32_t kFaceFiveFill = 0xF07896;

std::string U8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

// In a game of room 101.
class InRoom : public lobby_test::FakeLobbyWindows {
 public:
  bool IsInGame() override { return true; }
};

class LobbyChatOnX11 : public lobby_test::X11CentreTest {
 protected:
  // True once the X server gives the keyboard to a window of class `name`.
  bool UntilFocused(const std::string& name) {
    ::Display* other = XOpenDisplay(xvfb_.Name().c_str());
    if (!other)
      return false;
    const bool focused = Serve([&] {
      ::Window focus = 0;
      int revert = 0;
      XGetInputFocus(other, &focus, &revert);
      XClassHint hint{};
      bool ours = false;
      if (focus > PointerRoot && XGetClassHint(other, focus, &hint)) {
        ours = hint.res_name && name == hint.res_name;
        XFree(hint.res_name);
        XFree(hint.res_class);
      }
      return ours;
    });
    XCloseDisplay(other);
    return focused;
  }
  void SaveScreenshot(const std::string& name) {
    platform::MessageQueue::Current().PumpPending();
    display_->SyncNow();
    const std::string path = (lobby_test::BinFolder().parent_path() / name).string();
    EXPECT_EQ(std::system((std::string(x11_test::kImport) + " -display " + xvfb_.Name() +
                           " -window root " + path)
                              .c_str()),
              0);
  }
};

TEST_F(LobbyChatOnX11, AFaceLineShowsAnimatedAndAHornTypedInChineseReachesTheRoom) {
  auto dlg = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg->CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg));
  dlg->Show(platform::ShowMode::kShow);
  // The centre makes this the account's first login of the day: its gift bag pops up half a
  // second after sign-in and takes the focus. The player closes it before going on.
  ASSERT_TRUE(Serve([&] {
    controls::CSkinWnd* bag = dlg->SubWnd(SubWindow::kGiftBag);
    return bag && bag->IsVisible();
  }));
  dlg->SubWnd(SubWindow::kGiftBag)->Show(platform::ShowMode::kHide);
  CLobbyChatWindows& chat = *dlg->ChatWindows();
  // The newcomer's loudspeaker line comes before the player enters a room.
  ASSERT_TRUE(
      Serve([&] { return chat.Ticker()->Texts().front() == "欢迎来到游戏中心，祝您游戏愉快！"; }));

  // Two small horns from the shop: the horn dialog sends only what the bag holds.
  auto* shop = static_cast<CShopDlg*>(dlg->SubWnd(SubWindow::kShop));
  ASSERT_NE(shop, nullptr);
  const GoodsInfo horns = dlg->Core().store.GetGoodsInfo(1);
  ASSERT_EQ(horns.propId, kSmallHornProp);
  shop->Buy().ShowGoods(horns);
  shop->Buy().QuantityEdit()->SetText("2");
  shop->Buy().OnBtnClick(kBuyOk);
  ASSERT_TRUE(Serve([&] { return dlg->Core().views.bag->PropCount(kSmallHornProp) == 2; }));
  // The purchase's notice is closed.
  ASSERT_TRUE(Serve([&] {
    for (const auto& box : dlg->MsgBoxPool())
      if (box->IsShown()) {
        box->Show(platform::ShowMode::kHide);
        return true;
      }
    return false;
  }));

  // Room 101: its game link signed in, the room side panel showing its chat.
  InRoom room;
  ScopedView<IRoomView> roomPort(dlg->Core().views.room, &room);
  const std::string uid = std::to_string(dlg->Session().userId);
  auto centreLine = [&](const std::string& prefix) {
    std::string line;
    Serve([&] {
      line = centre.WaitFor(prefix, std::chrono::milliseconds(5));
      return !line.empty();
    });
    return line;
  };
  dlg->Network().Connect(CLIENT_GAME, "127.0.0.1", centre.Port("game"), 101);
  ASSERT_FALSE(centreLine("GAMEENTER " + uid + " 101 0").empty());
  CRoomRightWnd& panel = *chat.RoomRightWnd();
  panel.SetGame(101, 1);
  panel.Show(platform::ShowMode::kShowNoActivate);

  // The centre's loudspeaker line with two faces reaches the ticker and the room's chat.
  ASSERT_TRUE(centre.Order(U8(u8"chat 今晚八点比赛[:2]欢迎参加[:5]")));
  const std::string line = "[游戏中心]: 今晚八点比赛[:2]欢迎参加[:5]\n";
  ASSERT_TRUE(Serve([&] { return panel.Chat()->GetTextWithFaces() == line; }))
      << panel.Chat()->GetTextWithFaces();
  EXPECT_EQ(chat.Ticker()->Texts().front(), "今晚八点比赛[:2]欢迎参加[:5]");
  EXPECT_EQ(panel.Chat()->PictureCount(), 2u);
  // On the screen the chat shows both faces in their colours, and they animate: its pixels
  // change while its text stands still.
  const platform::Rect area = panel.Chat()->WindowRect();
  auto chatPixels = [&] {
    const x11_test::Shot shot = x11_test::Screenshot(xvfb_.Name());
    std::vector<uint32_t> pixels;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        pixels.push_back(shot.At(x, y));
    return pixels;
  };
  auto shows = [](const std::vector<uint32_t>& pixels, uint32_t rgb) {
    return std::find(pixels.begin(), pixels.end(), rgb) != pixels.end();
  };
  std::vector<uint32_t> first;
  EXPECT_TRUE(Serve([&] {
    first = chatPixels();
    return shows(first, kFaceTwoFill) && shows(first, kFaceFiveFill);
  }));
  EXPECT_TRUE(Serve([&] { return chatPixels() != first; }));
  SaveScreenshot("x11-chat-room.png");

  // The horn button opens the horn dialog; the player types Chinese with a face code.
  panel.OnBtnClick(kRightBtnHorn);
  CSpeakerDlg& speaker = *chat.Speaker();
  ASSERT_TRUE(speaker.IsVisible());
  EXPECT_EQ(speaker.CountCaption().text, "2");
  speaker.Activate();
  speaker.Edit().SetFocus();
  ASSERT_TRUE(UntilFocused("CSpeakerDlg"));
  const std::string typed = "大家好[:3]晚上好";  // GBK
  const bool typedAll =
      Type(U8(u8"大家好[:3]晚上好"), [&] { return speaker.MessageText() == typed; });
  if (!typedAll)
    SaveScreenshot("x11-chat-typing-failed.png");
  ASSERT_TRUE(typedAll) << speaker.MessageText();
  EXPECT_EQ(speaker.LeftCaption().text, std::to_string(125 - typed.size()));
  SaveScreenshot("x11-chat-horn.png");
  speaker.OnBtnClick(kSpeakerBtnSend);
  // The game server read the typed GBK bytes as the room's horn line (kind 4) ...
  EXPECT_EQ(centreLine("CHAT " + uid + " "), "CHAT " + uid + " 101 4 " + webtest::Hex(typed));
  EXPECT_EQ(centreLine("HORN " + uid), "HORN " + uid + " 101 0") << "it cost a horn";
  EXPECT_TRUE(Serve([&] { return dlg->Core().views.bag->PropCount(kSmallHornProp) == 1; }));
  // ... and told the room: the line shows in the room's chat with its face.
  const std::string horn = "[player1]: 大家好[:3]晚上好\n";
  EXPECT_TRUE(Serve([&] { return panel.Chat()->GetTextWithFaces() == line + horn; }))
      << panel.Chat()->GetTextWithFaces();
  EXPECT_EQ(panel.Chat()->PictureCount(), 3u);
  SaveScreenshot("x11-chat-room-horn.png");
  dlg->Destroy();
}

}  // namespace
}  // namespace lobby
