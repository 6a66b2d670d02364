// The main window's private part is made before the main window's own names for its parts are
// bound, so nothing made with that part may ask the main window for them while it is made: a
// name read then is whatever the memory under the window held. A heap that hands out zeroed
// or recycled memory can hide such a read; these tests make the main window over memory
// filled with a pattern, so that a name read too early points nowhere, and then walk the
// roads that use what the parts took while they were made.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "lobby/room/room_wnd.h"
#include "tests/lobby/room/centre_room_fixture.h"

namespace lobby {
namespace {

// A T made over storage filled with 0xA5 (what no pointer of this machine holds), deleted
// as any T made with new.
template <class T, class... Args>
std::unique_ptr<T> MadeOverPattern(Args&&... args) {
  void* storage = ::operator new(sizeof(T));
  std::memset(storage, 0xA5, sizeof(T));
  return std::unique_ptr<T>(new (storage) T(std::forward<Args>(args)...));
}

using MainWindowConstructionTest = lobby_test::CentreRoomTest;

// The road into a room takes the network's room connections while the main window's parts
// are made; a click on a room's icon then connects through them.
TEST_F(MainWindowConstructionTest, ARoomIsEnteredByAMainWindowMadeOverStaleMemory) {
  ASSERT_NO_FATAL_FAILURE(SignInOn(MadeOverPattern<lobby_test::QuietLobbyDlg>(scratch_.Program())));
  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  EXPECT_EQ(Line("GAMEENTER "), "GAMEENTER " + me_ + " 101 0");
  EXPECT_EQ(dlg_->RoomWnd()->ViewMode(), 3);
}

}  // namespace
}  // namespace lobby
