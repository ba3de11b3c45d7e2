// The replay's feedback in the status bar: the play speed stepped by '+' and '-', and
// the one-line trade report the status bar shows when the setting '成交提示' asks for it
// instead of the message box.
#pragma once

#include <string>
#include <string_view>

#include "practice/session_report.h"

namespace vorelin {

// "成交提示": 0 shows each trade's message box, 1 reports it in the status bar.
inline constexpr int kTradeNoticeBox = 0;
inline constexpr int kTradeNoticeStatusBar = 1;
inline constexpr const char* kTradeNoticeChoices[] = {"弹出对话框", "状态栏显示"};

// "买入成功：100股 价格 10.5000 手续费 3.15" for a buy; a sale adds the stamp duty when there
// is one and "盈亏 12.30" (its profit before fees).
std::string TradeNoticeText(const SessionTrade& trade);

// The speed box (tenths of a second between bars) one step faster (`faster` > 0) or slower,
// within 1 … 100; a box that is not a number counts as 1, as the play timer reads it.
std::string SteppedPlaySpeed(std::string_view box, int faster);

// "播放间隔：0.9秒".
std::string PlaySpeedText(std::string_view box);

}  // namespace vorelin
