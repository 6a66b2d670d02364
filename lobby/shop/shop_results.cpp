/*
 * Turns the server's answer to a purchase or a prop use into one line of text and hands it to
 * Notice. The code is looked up in a fixed table, and a code the table lacks is shown as a number
 * in a general message.
 */
#include "lobby/shop/shop_results.h"

#include "lobby/core/game_store.h"

namespace lobby {

const CodeText ShopResultTables::kBuy[] = {
    {100060, "购买失败,此商品不存在"},
    {100061, "购买失败，此商品停售"},
    {100062, "购买失败，此商品不能赠送"},
    {100063, "购买失败，此商品价格不合法"},
    {100065, "购买失败，此商品不存在"},
    {100007, "购买失败，安全密码错误"},
    {100001, "购买失败，数据库操作失败"},
    {100020, "购买失败，请先退出游戏房间再试"},
    {0, nullptr},
};
// OnUseProp passes these texts to Format as the pattern with one string argument, so each needs
// exactly one %s and no other conversion.
const CodeText ShopResultTables::kUseProp[] = {
    {100050, "%s没有匹配的道具"},
    {100053, "%s道具数量不足"},
    {100054, "%s您的游戏积分不为负"},
    {100051, "%s没有该道具"},
    {100001, "%s数据操作失败"},
    {100055, "%s今日红包接受已达上限"},
    {100056, "%s今日红包赠送已达上限"},
    {100020, "%s该道具不能再游戏中使用"},
    {0, nullptr},
};

CShopResults::CShopResults(CSession& session, CGameStore& store, LobbyViews& views)
    : CResultBase(session, store, views) {}

void CShopResults::OnBuy(const MsgResult& m) {
  if (m.code == 0) {
    std::string place;
    // Bit 0 suppresses the place: value2 = 6 names "背包、邮件", while 7 gives the general success
    // text.
    if (!(m.value2 & 1)) {
      if (m.value2 & 2)
        place = "背包";
      if (m.value2 & 4)
        place += place.empty() ? "邮件" : "、邮件";
    }
    Notice(0, place.empty() ? std::string("购买成功，请注意查收")
                            : Format("购买成功，请在%s查收", place.c_str()));
    return;
  }
  std::string text;
  // Kept out of kBuy because the wording depends on the priceType of the goods in value1.
  if (m.code == 100064) {
    const int32_t priceType = store_.GetGoodsInfo(m.value1).priceType;
    text = priceType == 1 ? "购买失败，金币不足" : priceType == 2 ? "购买失败，金条不足" : "";
  } else if (const char* fixed = FindCodeText(ShopResultTables::kBuy, m.code)) {
    text = fixed;
  } else {
    text = Format("购买失败，reason = %d", m.code);
  }
  Notice(1, text);
}

void CShopResults::OnUseProp(const MsgResult& m) {
  const char* fixed = FindCodeText(ShopResultTables::kUseProp, m.code);
  Notice(1, fixed ? Format(fixed, "道具使用失败，")
                  : Format("道具使用失败，未知错误 reason = %d", m.code));
}

}  // namespace lobby
