// The chain from a web login to a usable configuration: the link the worker reports,
// followed by "updates.zip", downloads the test centre's package, which unpacks into the
// files the lobby reads next, readable with the lobby's own INI and Lua readers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "lobby/account/web_login.h"
#include "lobby/web/web_link_token.h"
#include "utility/crypto/md5.h"
#include "utility/files/ini_profile.h"
#include "utility/files/lua_wrapper.h"
#include "utility/files/unzipper.h"
#include "utility/web/http.h"
#include "web_login_centre.h"

namespace fs = std::filesystem;

namespace {

TEST(WebLoginPackage, AcceptedLoginLeadsToAReadableConfiguration) {
  webtest::WebCentre centre;
  // The ports are fixed so that they can be recognised in the unpacked files below: 7001 to 7003
  // in svr.ini and 7004 in gamelist.lua. The test only reads them and connects to none.
  ASSERT_TRUE(centre.Start({"--auth-port", "7001", "--lobby-port", "7002", "--signup-port", "7003",
                            "--game-port", "7004"}));
  const fs::path folder =
      fs::temp_directory_path() / ("web_login_package_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // Ends with a slash, because the file names are appended directly.
  const std::string program = folder.string() + "/";

  // These three are declared before the worker, whose callback refers to them, so they are still
  // there when the worker is destroyed, also if an assertion leaves the test early.
  std::mutex lock;
  std::condition_variable arrived;
  std::optional<WebLoginAnswer> answer;
  // The callback runs on the worker's thread, hence the lock around the answer and the
  // notification for the waiting test.
  CWebLogin worker([&](const WebLoginAnswer& a) {
    std::lock_guard<std::mutex> guard(lock);
    answer = a;
    arrived.notify_all();
  });
  ASSERT_TRUE(worker.Start());
  // The password goes into the token as the hex text of its MD5, not as typed.
  worker.SetUrl(centre.Base() +
                "/weblogin?t=" + WebLink::MakeWebLoginToken("player1", MD5HexString("123456")));
  {
    std::unique_lock<std::mutex> guard(lock);
    // The predicate also covers an answer that came before the wait began. After the minute
    // without one, the assertion ends the test before the empty optional could be read.
    ASSERT_TRUE(
        arrived.wait_for(guard, std::chrono::minutes(1), [&] { return answer.has_value(); }));
  }
  ASSERT_EQ(answer->status, 0);

  // The reported link ends with a slash, so the file name is simply put behind it.
  ASSERT_TRUE(Utility::DownloadFileCurl(answer->link + "updates.zip", program + "updates.zip"));
  ASSERT_TRUE(CUnzipper::UnzipArchive(program + "updates.zip", program));

  const std::string config = program + "config_temp.ini";
  EXPECT_EQ(IniGetInt("config", "areaid", config), 1);
  EXPECT_EQ(IniGetInt("config", "linknum", config), 1);
  // The package has to lead back to the service it came from, with the address ready for a token
  // to be appended.
  EXPECT_EQ(IniGetString("config", "link0", config), centre.Base() + "/weblogin?t=");
  EXPECT_EQ(IniGetString("main", "windowtext", config), "dromu游戏中心");
  const std::string servers = program + "svr.ini";
  EXPECT_EQ(IniGetString("authsvr", "adress", servers), "127.0.0.1:7001");
  EXPECT_EQ(IniGetInt("lobbysvr", "lobbynum", servers), 1);
  EXPECT_EQ(IniGetString("lobbysvr", "adress0", servers), "127.0.0.1:7002");
  EXPECT_EQ(IniGetString("signupsvr", "adress", servers), "127.0.0.1:7003");

  CLuaWrapper games;
  ASSERT_TRUE(games.Open());
  ASSERT_TRUE(games.DoFile(program + "gamelist.lua"));
  std::string text;
  int number = 0;
  // Starts as true, so that the expected false can only come from the file and not from a variable
  // left untouched.
  bool flag = true;
  EXPECT_TRUE(games.GetString("version", text));
  EXPECT_EQ(text, "1.0.0.1");
  EXPECT_TRUE(games.GetInt("classnum", number));
  EXPECT_EQ(number, 5);
  EXPECT_TRUE(games.GetString("class01.classname", text));
  EXPECT_EQ(text, "比大小");
  EXPECT_TRUE(games.GetString("class02.gamekey", text));
  EXPECT_EQ(text, "exesample");
  EXPECT_TRUE(games.GetInt("class01.roominfo02.roomid", number));
  EXPECT_EQ(number, 102);
  EXPECT_TRUE(games.GetInt("class01.roominfo01.roomsvrport", number));
  EXPECT_EQ(number, 7004);
  EXPECT_TRUE(games.GetBool("LobbyConfig.SpeItem", flag));
  EXPECT_FALSE(flag);
  EXPECT_TRUE(games.GetInt("matchinfo01.itemid", number));
  // Numbers and texts are read from nested tables with a dotted path, where each part names a
  // table and the last one its member.
  EXPECT_EQ(number, 501);

  CLuaWrapper catalogue;
  ASSERT_TRUE(catalogue.Open());
  ASSERT_TRUE(catalogue.DoFile(program + "config.lua"));
  EXPECT_TRUE(catalogue.GetInt("goodsnum", number));
  EXPECT_EQ(number, 5);
  EXPECT_TRUE(catalogue.GetString("taskinfo001.rewards", text));
  EXPECT_EQ(text, "1,100'22,1");
  // A fresh wrapper is used for each script, so a name missing from one cannot be supplied by
  // globals of another.
  CLuaWrapper props;
  ASSERT_TRUE(props.Open());
  ASSERT_TRUE(props.DoFile(program + "prop/config.lua"));
  EXPECT_TRUE(props.GetString("propinfo01.name", text));
  EXPECT_EQ(text, "喇叭");

  EXPECT_TRUE(worker.Shutdown());
  fs::remove_all(folder);
}

}  // namespace
