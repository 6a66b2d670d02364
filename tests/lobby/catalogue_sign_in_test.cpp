// The module catalogue of the sign-in's configuration package is read off the
// user-interface thread, with the package: a large catalogue never stalls the window, and
// the update client is handed it read.
#include <gtest/gtest.h>

#include <memory>

#include "tests/lobby/centre_sign_in.h"
#include "tests/lobby/checking_novate_test.h"
#include "update/novate_proxy.h"

namespace {

class CatalogueSignInTest : public lobby_test::CentreTest {
 protected:
  void TearDown() override {
    if (dlg_)
      dlg_->Destroy();
    dlg_.reset();
    Novate::SetNovateProxyFactory({});
    CentreTest::TearDown();
  }
  std::unique_ptr<lobby_test::QuietLobbyDlg> dlg_;
};

TEST_F(CatalogueSignInTest, TheUpdateClientIsHandedTheCatalogueReadWithThePackage) {
  Novate::SetNovateProxyFactory([] { return std::make_unique<lobby_test::CheckingNovate>(); });
  dlg_ = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg_->CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg_));
  auto* client = dynamic_cast<lobby_test::CheckingNovate*>(dlg_->SignIn().UpdateClient());
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->cataloguesRead.empty()) << "the window's thread read the catalogue";
  ASSERT_TRUE(client->catalogue.has_value());
  // The centre's catalogue: the game list's classes and the font package "res", filed
  // under lower-cased keys as the lobby asks for them.
  EXPECT_TRUE(client->catalogue->LowerCaseKeys());
  ASSERT_NE(client->catalogue->Find("res"), nullptr);
  EXPECT_EQ(client->catalogue->Find("res")->localpath, "Font\\");
  EXPECT_GT(client->catalogue->Size(), 1u);
}

}  // namespace
