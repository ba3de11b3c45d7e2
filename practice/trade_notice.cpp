/*
 * Formats the status-bar trade report from a SessionTrade and steps and describes the play-speed
 * box, whose value is in tenths of a second between bars.
 */
#include "practice/trade_notice.h"

#include <algorithm>

#include "common/format.h"
#include "common/numbers.h"

namespace vorelin {
namespace {

constexpr int kFastestPlaySpeed = 1;
constexpr int kSlowestPlaySpeed = 100;

}  // namespace

std::string TradeNoticeText(const SessionTrade& trade) {
  std::string text = Format("%s：%.0f股 价格 %.4f 手续费 %.2f", trade.buy ? "买入成功" : "卖出成功",
                            trade.qty, trade.price, trade.commission);
  if (trade.buy) return text;
  if (trade.stamp_duty > 0) text += Format(" 印花税 %.2f", trade.stamp_duty);
  return text + Format(" 盈亏 %.2f", trade.profit);
}

std::string SteppedPlaySpeed(std::string_view box, int faster) {
  const int now = ParseIntOr(box, 1);
  // Faster means a shorter interval: "10" stepped faster gives "9", and text that is not a number
  // gives 0, which the clamp raises to "1".
  const int next = faster > 0 ? now - 1 : now + 1;
  return std::to_string(std::clamp(next, kFastestPlaySpeed, kSlowestPlaySpeed));
}

std::string PlaySpeedText(std::string_view box) {
  // "9" shows as 0.9 seconds.
  return Format("播放间隔：%.1f秒", ParseIntOr(box, 1) / 10.0);
}

}  // namespace vorelin
