/*
 * Checks two pieces of replay text: the one-line notice shown after a trade, and stepping the
 * play-speed box, which holds the bar interval in tenths of a second.
 */
#include "practice/trade_notice.h"

#include <gtest/gtest.h>

namespace vorelin {
namespace {

TEST(TradeNotice, SaysSideQuantityPriceFeesAndProfit) {
  SessionTrade buy;
  buy.buy = true;
  buy.qty = 300;
  buy.price = 10.5;
  buy.commission = 9.45;
  EXPECT_EQ(TradeNoticeText(buy), "买入成功：300股 价格 10.5000 手续费 9.45");
  SessionTrade sale = buy;
  sale.buy = false;
  sale.price = 11.25;
  sale.commission = 16.88;
  sale.profit = 225;
  // A sale adds the profit with two decimals, and the stamp duty appears only once it is set,
  // between the fee and the profit.
  EXPECT_EQ(TradeNoticeText(sale), "卖出成功：300股 价格 11.2500 手续费 16.88 盈亏 225.00");
  sale.stamp_duty = 3.38;
  sale.profit = -30;
  EXPECT_EQ(TradeNoticeText(sale), "卖出成功：300股 价格 11.2500 手续费 16.88 印花税 3.38 盈亏 -30.00");
}

TEST(PlaySpeed, StepsWithinOneToAHundredTenths) {
  struct Case {
    const char* box;
    int faster;
    const char* next;
  };
  // Each case gives box text, direction and expected text: +1 is faster, one tenth less, and
  // results stay within 1..100, so "1" faster and "100" slower stay put; "abc" slower is expected
  // to give "2".
  const Case cases[] = {{"10", 1, "9"}, {"10", -1, "11"}, {"1", 1, "1"}, {"100", -1, "100"},
                        {"abc", -1, "2"}, {"", 1, "1"}, {"0", -1, "1"}};
  for (const Case& c : cases) EXPECT_EQ(SteppedPlaySpeed(c.box, c.faster), c.next) << c.box << " " << c.faster;
  EXPECT_EQ(PlaySpeedText("9"), "播放间隔：0.9秒");
}

}  // namespace
}  // namespace vorelin
