// Intraday view logic; the chart, timer and lists are reached through IntradayHost.
#include "market/intraday_view.h"

#include <algorithm>

#include "common/data_root.h"
#include "common/dates.h"
#include "common/format.h"
#include "common/numbers.h"
#include "market/intraday_file.h"
#include "market/quote_plausibility.h"

namespace vorelin {

namespace {

// A stock code as a request carries it: six bytes at most, cut at a zero byte.
std::string RequestCode(const std::string& code) {
  // For example, "6000001" is cut to "600000", and a zero byte ends the code earlier.
  std::string cut = code.substr(0, 6);
  return cut.substr(0, cut.find('\0'));
}

}  // namespace

std::string InvalidDateText(int date) { return Format("'%d' 不是有效的日期", date); }

std::string NoMinuteDataText(int date) { return Format("%d没有分时数据", date); }

bool IntradayView::Open(int date, const TStockDirEntry* stock, std::string_view play_speed_text,
                        std::string& error) {
  // Called before the null check, so the receiver exists even when no stock is given.
  host_.EnsureQuoteReceiver();
  // The speed text is in tenths of a second: "5" gives 500 ms, and unparsable text gives 1000 ms.
  tick_interval_ms_ = ParseIntOr(play_speed_text, kFallbackPlaySpeed) * 100;
  requested_date_ = date;
  // With no stock, only the timer interval and the requested date change.
  if (!stock) return true;
  if (!IsCalendarDate(date)) {
    error = InvalidDateText(date);
    return false;
  }
  stock_ = *stock;
  has_stock_ = true;
  host_.SetCaption(stock->Name() + "(" + stock->Code() + ") " + DayCaptionText(date));
  host_.ClearData();
  host_.SetFsAll(true);
  host_.SetFsFull(true);
  day_trades_.clear();
  trade_limit_ = kWholeDay;
  // The stored transaction list shows in full until a replay sets a limit.
  if (IsSafeStockCode(stock->Code()))
    day_trades_ = ReadTransactionTicks(TransactionListPath(root_, stock->Code(), date));
  std::vector<TMinutePoint> cached;
  // A cached file is used first. An existing but empty file shows a message and is not requested
  // again.
  if (IsSafeStockCode(stock->Code()) &&
      ReadIntradayFile(IntradayFilePath(root_, stock->Code(), date), cached)) {
    if (!cached.empty()) {
      LoadPoints(cached);
      host_.SetTickTimer(true, tick_interval_ms_);
    } else {
      host_.ShowMessage(NoMinuteDataText(date));
    }
    PublishDayTrades();
    return true;
  }
  // Published before the request, so the board shows the stored list while the answer is awaited.
  PublishDayTrades();
  if (date < kFirstIntradayDate) {
    host_.ShowMessage(kTooEarlyForIntradayText);
  } else {
    host_.RequestMinuteData(*stock, date);
  }
  return true;
}

void IntradayView::LoadPoints(const std::vector<TMinutePoint>& points) {
  host_.ResetIntradayFormulaData();
  points_ = points;
  amounts_.resize(points_.size());
  float highest = 0;
  for (size_t i = 0; i < points_.size(); ++i) {
    // Amount is volume × price, computed in double.
    amounts_[i] = static_cast<double>(points_[i].volume) * points_[i].price;
    highest = std::max(highest, points_[i].price);
  }
  // Prices are scaled so the day's highest minute matches reference_high_: 11.0 over 10.0 gives a
  // factor of 1.1. With no positive price, the previous factor stays.
  if (highest > 0) intraday_factor_ = reference_high_ / highest;
  tick_position_ = 0;
  trade_limit_ = 0;  // the day's replay starts before its first minute
}

void IntradayView::PublishDayTrades() {
  // kWholeDay gives the whole list; any other value cuts it at that HHMM.
  host_.SetDayTrades(trade_limit_ == kWholeDay ? day_trades_ : TicksUpTo(day_trades_, trade_limit_));
}

bool IntradayView::OnMinuteAnswer(const std::string& code, int date,
                                  const std::vector<TMinutePoint>& points, const Tstock& base) {
  // Only the stock on view has a code box; a late answer for another stock has no file of its own.
  if (!has_stock_ || !IsSafeStockCode(stock_.Code()) || code != RequestCode(stock_.Code()))
    return false;
  if (points.empty()) {
    // An empty grid alone would not say why nothing comes.
    if (date == requested_date_) host_.ShowMessage(NoMinuteDataText(date));
    return false;
  }
  // Checked before anything is stored, so a refused answer leaves no file.
  const std::string refused = CheckMinuteAnswer(points, DayRangeOf(base, date));
  if (!refused.empty()) {
    host_.ShowMessage(refused);
    return false;
  }
  // A late answer for another day of the same stock is only written under its own date.
  if (date != requested_date_) {
    WriteIntradayFile(IntradayFilePath(root_, stock_.Code(), date), points);
    return false;
  }
  host_.SetFsFull(false);
  LoadPoints(points);
  WriteIntradayFile(IntradayFilePath(root_, stock_.Code(), date), points_);
  PublishDayTrades();
  return true;
}

int IntradayView::BaseRowDate(const Tstock& base) const {
  if (base.CurrentRow < 0 || base.CurrentRow >= static_cast<int>(base.Bars.size()))
    return kFallbackIntradayDate;
  return ParseIntOr(base.Bars[base.CurrentRow].date, kFallbackIntradayDate);
}

void IntradayView::TickStep(const Tstock& base) {
  host_.SetFsFull(false);
  if (points_.empty()) {
    host_.SetTickTimer(false, tick_interval_ms_);
    return;
  }
  if (base.CurrentRow > 0 && base.CurrentRow - 1 < static_cast<int>(base.Bars.size()))
    host_.SetPrevClose(base.Bars[base.CurrentRow - 1].close);
  int p = tick_position_;
  if (p < static_cast<int>(points_.size())) {
    const TMinutePoint& point = points_[p];
    double price = point.price * intraday_factor_;
    host_.AppendTick(point.minute, price, amounts_[p], point.volume);
    ++tick_position_;
    host_.MarkAccount(price);
    // For example, minute 120 gives a limit of 1300, so the board shows trades up to the minute
    // just replayed.
    trade_limit_ = ParseIntOr(MinuteClockText(point.minute), kWholeDay);
  } else {
    // After the last point, the account is marked at the last price, the timer stops and the board
    // shows the whole day.
    p = static_cast<int>(points_.size()) - 1;
    host_.MarkAccount(points_[p].price * intraday_factor_);
    host_.SetTickTimer(false, tick_interval_ms_);
    trade_limit_ = kWholeDay;
  }
  PublishDayTrades();
  std::vector<std::string> pankou;
  // The 盘口 lines come from the list file of `base`'s current row date, at the clock of position p.
  if (has_stock_ && IsSafeStockCode(stock_.Code()))
    pankou = PankouLines(TransactionListPath(root_, stock_.Code(), BaseRowDate(base)),
                         MinuteClockText(p));
  host_.SetPankouLines(pankou);
  host_.UpdateDisplay();
}

void IntradayView::RequestDayTransactions(const TStockDirEntry& stock, int date) {
  // Remembered so that answers can be matched to this request; the first page starts at 0.
  trade_stock_ = stock;
  has_trade_stock_ = true;
  trade_date_ = date;
  host_.RequestTransactions(stock, date, 0);
}

void IntradayView::OnTransactionsAnswer(const std::string& code, int date,
                                        const std::vector<TTradeTick>& ticks, const Tstock& base) {
  if (ticks.empty() || !has_trade_stock_) return;
  // Answers for a stock or day other than the last request are stale and dropped.
  if (date != trade_date_ || code != RequestCode(trade_stock_.Code())) return;
  const std::string refused =
      CheckTradesAnswer(ticks, static_cast<size_t>(kTransactionsPerAnswer), DayRangeOf(base, date));
  if (!refused.empty()) {
    host_.ShowMessage(refused);
    return;
  }
  // AddAnswer decides whether another page is wanted and where it starts; that request goes out
  // before listing.
  TransactionList::NextPage next = transactions_.AddAnswer(ticks, date);
  if (next.wanted) host_.RequestTransactions(trade_stock_, trade_date_, next.start);
  host_.SetTransactionLines(transactions_.Lines());
  // trade_limit_ is kept, so during a replay the board still stops at the replayed minute.
  day_trades_ = transactions_.Ticks();
  PublishDayTrades();
  if (IsSafeStockCode(trade_stock_.Code()))
    transactions_.Write(TransactionListPath(root_, trade_stock_.Code(), date));
}

void IntradayView::ClearTransactions() {
  transactions_.Clear();
  host_.SetTransactionLines(transactions_.Lines());
  day_trades_.clear();
  // The limit is reset so the emptied list is published whole.
  trade_limit_ = kWholeDay;
  PublishDayTrades();
}

}  // namespace vorelin
