/*
 * Drives the bar-by-bar replay of one stock on the main chart. The base series holds every loaded
 * row of the data file, and its cursor and current row mark how far the trainee has seen; each
 * step reveals one more bar. The aggregate series redraws the revealed rows at a coarser period.
 * The loading commands (OpenStock, LoadRandomWindow and the start-row and date commands) set
 * StartRow, CurrentRow and Cursor, and BeginTrainingSession then restarts the trade list the
 * session report reads. Trade checks the quantity and the price limit, and Book changes the
 * account, records the trade in the journal and rolls the account back when the journal refuses.
 * The GUI is reached through ChartPort, MessageSink and optional hooks.
 */
#include "practice/replay_controller.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <system_error>

#include "common/data_root.h"
#include "common/file_listing.h"
#include "common/format.h"
#include "common/text_file.h"
#include "common/numbers.h"
#include "market/bar_columns.h"
#include "practice/replay_quote.h"
#include "practice/trade_notice.h"
#include "practice/trading_rules.h"

namespace vorelin {
namespace {

// A period menu entry: its caption, the base rows per aggregated bar, and the chart label (empty
// for none).
struct PeriodEntry {
  const char* caption;
  int n;
  const char* week_label;
};

// Day-data captions: n 1 redraws the base series, and the others group daily rows.
const PeriodEntry kDayPeriods[] = {
    {"日线", 1, ""}, {"周线", 5, "周线"}, {"月线", 22, "月线"}, {"季度线", 66, "季线"},
    {"年线", 250, "年线"}};
// Minute-data captions count one-minute rows; every one has an empty chart label.
const PeriodEntry kMinutePeriods[] = {
    {"1分钟", 1, ""},    {"5分钟", 5, ""},     {"15分钟", 15, ""},    {"30分钟", 30, ""},
    {"60分钟", 60, ""},  {"日线", 240, ""},    {"周线", 1200, ""},    {"月线", 5280, ""},
    {"季度线", 15840, ""}, {"年线", 60000, ""}};

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  // An empty path, or any filesystem error, counts as missing.
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string SavedRowGoneMessage(int row, const std::filesystem::path& file, int bars) {
  return "保存的第" + std::to_string(row) + "行已不在数据文件 " + file.string() + " 中（只有" +
         std::to_string(bars) + "行），从最后一行继续。";
}

std::string NoDataFilesMessage(const std::filesystem::path& folder) {
  return "路径'" + folder.string() + "'没有数据文件，请先导入数据文件！";
}

std::string FormatPickerDate(int yyyymmdd, std::string_view format) {
  // Year, month and day are split by digit position, with no check of their range.
  const int year = yyyymmdd / 10000, month = yyyymmdd / 100 % 100, day = yyyymmdd % 100;
  std::string out;
  for (size_t i = 0; i < format.size();) {
    auto starts = [&](std::string_view token) {
      if (format.size() - i < token.size()) return false;
      for (size_t k = 0; k < token.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(format[i + k])) != token[k]) return false;
      return true;
    };
    // Tokens match case-insensitively, longest first, so month 5 and day 6 under m/dd print as
    // 5/06. Characters that start no token, such as a lone y, are copied as they are.
    if (starts("yyyy")) { out += Format("%04d", year); i += 4; }
    else if (starts("yy")) { out += Format("%02d", year % 100); i += 2; }
    else if (starts("mm")) { out += Format("%02d", month); i += 2; }
    else if (starts("m")) { out += std::to_string(month); i += 1; }
    else if (starts("dd")) { out += Format("%02d", day); i += 2; }
    else if (starts("d")) { out += std::to_string(day); i += 1; }
    else out += format[i++];
  }
  return out;
}

ReplayController::ReplayController(std::filesystem::path root, ChartPort& chart,
                                   MessageSink& messages)
    : root_(std::move(root)),
      chart_(chart),
      messages_(messages),
      random_(static_cast<unsigned>(
          std::chrono::steady_clock::now().time_since_epoch().count())),
      base_(&messages),
      aggregate_(&messages) {}

void ReplayController::SetJournal(const JournalStore* journal, std::string user,
                                  ScreenshotWriter screenshot) {
  journal_ = journal;
  user_ = std::move(user);
  screenshot_ = std::move(screenshot);
}

std::filesystem::path ReplayController::DataFilePath() const {
  // A code IsSafeStockCode rejects gives an empty path, which Exists treats as missing. Otherwise
  // Period 0 reads the minute folder and any other value the day folder, with the file named code
  // + .TXT.
  if (!IsSafeStockCode(Boxes.StockCode)) return {};
  return root_ / (Boxes.Period == 0 ? kMinDataFolder : kDayDataFolder) /
         (Boxes.StockCode + ".TXT");
}

void ReplayController::ApplyStockCode(const std::string& code) {
  Boxes.StockCode = code;
  ApplyFeeRates();
}

void ReplayController::ApplyFeeRates() {
  // Fee boxes are divided by 1000, so a box of 0.3 gives a rate of 0.0003.
  account_.BuyRate = ParseDecimalOr(Boxes.BuyFee) / 1000;
  account_.SellRate = ParseDecimalOr(Boxes.SellFee) / 1000;
  const TradingRules rules = TradingRulesOf(Boxes);
  account_.TPlusOne = rules.t_plus_one;
  account_.StampDutyRate = rules.stamp_duty_rate;
  account_.MinCommission = rules.minimum_commission;
}

void ReplayController::AdoptOpenedStock() {
  // Only a stock whose bars were loaded becomes the account's: a typed or refused code must
  // never name the trades made at another stock's prices.
  account_.StockCode = Boxes.StockCode;
  // With no directory, or a code it does not list, the name and quote record stay those of the
  // previous stock.
  if (!directory_) return;
  if (const TStockDirEntry* entry = directory_->FindByCode(account_.StockCode)) {
    account_.StockName = entry->Name();
    stock_record_ = *entry;
    LabelChart();
  }
}

void ReplayController::ShowBoardQuote() {
  LabelChart();
  ShowReplayQuote(base_, base_.CurrentRow);
}

void ReplayController::LabelChart() {
  chart_.SetStkLabel(ShownStockCode());
  chart_.SetStkName(ShownStockName());
}

void ReplayController::ShowReplayQuote(const Tstock& series, int row) {
  // Outside blind training, the quote uses the stock's directory record as it is.
  if (!blind_) {
    chart_.SetQuote(ReplayQuoteRecord(stock_record_, series.Bars, row));
    return;
  }
  // The board reads the code, name and capital from the record: a blank one gives nothing
  // away, while the replayed prices are shown as they are.
  TStockDirEntry masked;
  masked.SetName(kMaskedText);
  chart_.SetQuote(ReplayQuoteRecord(masked, series.Bars, row));
}

bool ReplayController::LoadBaseFile(const std::filesystem::path& path) {
  base_.FileName = path.string();
  // PeriodMultiplier returns to 1 before loading, so a fresh file starts unaggregated. A failed
  // load leaves the account's stock as it was.
  base_.PeriodMultiplier = 1;
  if (!base_.LoadBars()) return false;
  AdoptOpenedStock();
  return true;
}

void ReplayController::KeepOpenStockInBox() {
  // Puts the account's stock, and its fee rates, back into the box after a code the replay will
  // not use. With no open stock, the box keeps what was typed.
  if (!account_.StockCode.empty()) ApplyStockCode(account_.StockCode);
}

void ReplayController::RevealRange(Tstock& series, int from, int to) {
  // Rows saved for another stock may lie outside this file: only rows that exist are shown.
  const int last = std::min(series.BarCount, static_cast<int>(series.Bars.size())) - 1;
  // For example, rows saved as 50 to 200 in a 120-bar file reveal 50 to 119. Cursor becomes one
  // past the last shown row even when nothing is shown.
  to = std::min(to, last);
  from = std::max(from, 0);
  series.Cursor = to + 1;
  if (to < from) return;
  const BarColumns bars = ColumnsOf(series.Bars, from, to);
  const TBarRecord& newest = series.Bars[static_cast<size_t>(to)];
  // The newest shown bar supplies the reference high, the current trading date (with a fixed
  // fallback when its date does not parse) and the account's marking price.
  reference_high_ = static_cast<float>(newest.high);
  current_date_ = ParseIntOr(newest.date, 20101001);
  account_.Mark(newest.close);
  series.SetCurrentRow(to);

  chart_.ResetPriceData();
  // Each stock, data mode and period has its own figure set. The key is the code, |min| or |day|,
  // and the aggregate's multiplier, or 1 for the base series.
  chart_.SelectFigureSet(FigureSetKey(&series == &aggregate_ ? aggregate_.PeriodMultiplier : 1));
  LabelChart();
  // Only the aggregate carries a period label; the base series clears it.
  chart_.SetWeek(&series == &aggregate_ ? period_label_ : std::string());
  ShowReplayQuote(series, to);
  chart_.SetShowBar3d(false);
  for (size_t c = 0; c < BarColumns::kNames.size(); ++c)
    chart_.SetSeries(BarColumns::kNames[c], bars[c], c + 1 == BarColumns::kNames.size());
}

std::string ReplayController::FigureSetKey(int n) const {
  return account_.StockCode + (Boxes.Period == 0 ? "|min|" : "|day|") + std::to_string(n);
}

void ReplayController::AppendNextBar() {
  // NextBar takes the bar at the cursor, so Cursor − 1 afterwards is that same bar. It is appended
  // to the chart rather than redrawn with the rest.
  const TBarRecord bar = base_.NextBar();
  const int date = ParseIntOr(bar.date, 19911010);
  ShowReplayQuote(base_, base_.Cursor - 1);
  chart_.AppendBar(date, ParseIntOr(bar.time, 0), bar.open, bar.high, bar.low, bar.close,
                   bar.amount, bar.vol);
  // Appended bars are always in the base period, so the figure set key uses 1.
  chart_.SelectFigureSet(FigureSetKey(1));
  reference_high_ = static_cast<float>(bar.high);
  account_.Mark(bar.close);
  current_date_ = date;
  chart_.SetStkLabel(ShownStockCode());
  chart_.SetStkName(ShownStockName());
  DisplayUpdate();
}

void ReplayController::StepForward() {
  // At the end of the data, the step stops play and ends any blind session instead of moving.
  if (base_.IsAtEnd()) {
    StopPlay();
    messages_.Show(kLastRowMessage);
    EndBlind();
    return;
  }
  // At the start, the file named by the boxes is loaded afresh and its first bar appended.
  if (base_.IsAtStart()) {
    // Shares held stay with their stock, whatever the box holds at this moment.
    if (account_.LongQty != 0) KeepOpenStockInBox();
    chart_.ClearData();
    if (!LoadBaseFile(DataFilePath())) {
      messages_.Show(MissingFileMessage(DataFilePath()));
      return;
    }
    if (base_.IsAtEnd()) return;  // the reloaded file has no row at the cursor
    AppendNextBar();
    // The bar just shown is the one before the cursor; keep the current row on it, so a
    // redraw never shows a bar the trainee has not reached.
    base_.SetCurrentRow(base_.Cursor - 1);
    BeginTrainingSession();
  } else if (base_.PeriodMultiplier == 1) {
    const int r = base_.CurrentRow;
    AppendNextBar();
    base_.SetCurrentRow(r + 1);
    if (base_.Cursor % 10 == 0 && hooks_.save_settings) hooks_.save_settings();
  } else if (base_.Cursor < base_.BarCount - 1) {
    base_.Cursor += 1;
    base_.SetCurrentRow(base_.Cursor);
    ShowPeriod(base_.PeriodMultiplier, period_label_);
  }
  // furthest_row_ keeps the deepest row reached; EndRound returns to it after the trainee looks
  // back.
  furthest_row_ = std::max(furthest_row_, base_.CurrentRow);
  DisplayUpdate();
}

void ReplayController::NextClick() {
  if (hooks_.before_next) hooks_.before_next();
  StepForward();
  if (hooks_.after_next) hooks_.after_next();
}

void ReplayController::Redraw() {
  if (base_.BarCount <= 0) {
    messages_.Show(kNotLoadedMessage);
    return;
  }
  chart_.ClearData();
  chart_.BeginUpdate();
  // The base series is redrawn from StartRow through CurrentRow between BeginUpdate and EndUpdate.
  RevealRange(base_, base_.StartRow, base_.CurrentRow);
  DisplayUpdate();
  chart_.EndUpdate();
  // PeriodMultiplier is reset after drawing, so StepForward goes back to appending bars; the hook
  // then refreshes the small charts.
  base_.PeriodMultiplier = 1;
  if (hooks_.refresh_multi_period) hooks_.refresh_multi_period();
}

void ReplayController::OpenStock() {
  const std::filesystem::path path = DataFilePath();
  // FileName is set before the existence check, so a missing file is still named in the series.
  base_.FileName = path.string();
  chart_.ClearData();
  if (Exists(path) && LoadBaseFile(path)) {
    // The file may have been shortened since the rows were saved: the replay goes on at its
    // last bar, and says so.
    const int last = base_.BarCount - 1;
    if (last >= 0 && base_.CurrentRow > last) {
      messages_.Show(SavedRowGoneMessage(base_.CurrentRow, path, base_.BarCount));
      // For example, CurrentRow 300 saved against a 200-bar file shows the message, clamps
      // StartRow into 0–199 and continues at row 199.
      base_.StartRow = std::clamp(base_.StartRow, 0, last);
      base_.SetCurrentRow(last);
    }
    RevealRange(base_, base_.StartRow, base_.CurrentRow);
  }
  // The training session starts even when the file is missing or fails to load.
  BeginTrainingSession();
  DisplayUpdate();
}

bool ReplayController::LoadRandomWindow(int history) {
  chart_.ClearData();
  if (!LoadBaseFile(DataFilePath())) return false;
  auto below = [this](int limit) {
    // below(k) draws uniformly from 0 to k − 1, or gives 0 when k is not positive.
    return limit <= 0 ? 0 : std::uniform_int_distribution<int>(0, limit - 1)(random_);
  };
  int end = 0;
  int start = 0;
  if (history > 0) {
    // With 500 bars and a history of 100, end falls in 100–498 and start is end − 100, which
    // leaves at least one row to step into. With 50 bars, end is 48 and start is 0.
    end = std::min(history + below(base_.BarCount - 1 - history), std::max(base_.BarCount - 2, 0));
    start = std::max(end - history, 0);
  } else {
    // Without history, end is anywhere in the file and start is before it, held at most 100 rows
    // back.
    end = below(base_.BarCount);
    start = below(end);
    if (end - start > 100) start = end - 100;
  }
  chart_.SetShowFs(false);
  chart_.SetShowBoard(false);
  RevealRange(base_, start, end);
  // RevealRange has set the current row and cursor already; they are set again together with
  // StartRow so that all three agree.
  base_.StartRow = start;
  base_.SetCurrentRow(end);
  base_.Cursor = end + 1;
  BeginTrainingSession();
  DisplayUpdate();
  return true;
}

std::string ReplayController::PickRandomStock() {
  const std::filesystem::path folder =
      root_ / (Boxes.Period == 0 ? kMinDataFolder : kDayDataFolder) / "";
  // Returns the stem of a random .txt file in the period's folder. When there are none, it shows a
  // message and returns an empty code.
  const std::vector<std::filesystem::path> files = ListFiles(folder, "*.txt", true);
  if (files.empty()) {
    messages_.Show(NoDataFilesMessage(folder));
    return {};
  }
  random_.seed(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
  const size_t pick = std::uniform_int_distribution<size_t>(0, files.size() - 1)(random_);
  return files[pick].stem().string();
}

void ReplayController::ShowPeriod(int n, std::string label) {
  period_label_ = std::move(label);
  chart_.SetShowFs(false);
  // n 1 goes through Redraw, which also resets PeriodMultiplier. A larger n copies the base series
  // into aggregate_, groups it by n and shows every aggregate bar.
  if (n == 1) {
    Redraw();
    return;
  }
  if (base_.BarCount <= 0) {
    messages_.Show(kNotLoadedMessage);
    return;
  }
  aggregate_.CopyFrom(base_);
  aggregate_.FileName = base_.FileName;
  // Setting the base multiplier to n is what sends later steps down StepForward's aggregate
  // branch.
  base_.PeriodMultiplier = n;
  aggregate_.PeriodMultiplier = n;
  aggregate_.Aggregate();
  aggregate_.Cursor = 0;
  chart_.ClearData();
  RevealRange(aggregate_, 0, aggregate_.BarCount - 1);
}

bool ReplayController::PeriodCommand(std::string_view caption) {
  auto run = [&](const auto& table) {
    for (const PeriodEntry& entry : table) {
      if (caption != entry.caption) continue;
      ShowPeriod(entry.n, entry.week_label);
      return true;
    }
    return false;
  };
  // Captions are looked up in the current data mode's table. An unknown caption returns false and
  // changes nothing.
  return Boxes.Period == 0 ? run(kMinutePeriods) : run(kDayPeriods);
}

void ReplayController::PreviousBar() {
  // The current row moves back one, and the chart is redrawn from StartRow up to it.
  base_.SetCurrentRow(base_.CurrentRow - 1);
  Redraw();
}

bool ReplayController::ChangeDataPeriod(int period) {
  // The data mode may change while no shares are held, or when it stays the same.
  if (period != Boxes.Period && account_.LongQty != 0) {
    messages_.Show(kPeriodPositionMessage);
    return false;
  }
  Boxes.Period = period;
  return true;
}

bool ReplayController::EndRound() {
  if (base_.BarCount <= 0) {
    messages_.Show(kNotLoadedMessage);
    return false;
  }
  StopPlay();
  // A trainee looking back first returns to the furthest row reached, so the closing sale prices
  // at the last bar seen.
  if (LookingBack()) {
    base_.SetCurrentRow(furthest_row_);
    Redraw();
  }
  if (account_.LongQty > 0) {
    account_.SetTradingDay(current_date_);
    const double qty = account_.LongQty;
    // The box gets the whole holding: 300 stays 300, while 12.5 is written as 12.5000.
    QuantityBox = Format(qty == std::trunc(qty) ? "%.0f" : "%.4f", qty);
    // The closing sale is booked as a settlement without its announcement; if it fails, the round
    // does not end.
    if (!Book(false, qty, true, false)) return false;
  }
  EndBlind();
  messages_.Show(std::string(kRoundEndedTitle) + "\r\n" + ReportText());
  // A new random round follows straight away.
  RandomTraining();
  DisplayUpdate();
  return true;
}

void ReplayController::StartRowEnter() {
  // Moving the replay while holding would date the next sale anywhere in the file.
  if (account_.LongQty > 0) {
    messages_.Show(kStartRowPositionMessage);
    return;
  }
  // A negative row would leave the cursor before the file; row 0 is the first there is.
  const int a = std::max(ParseIntOr(Boxes.StartRow, 1), 0);
  if (a >= base_.BarCount) {
    messages_.Show(kRowTooLargeMessage + std::to_string(base_.BarCount));
    return;
  }
  base_.Cursor = a;
  // StartRow is set to 1 while the cursor and current row go to the typed row, so the redraw shows
  // from row 1 up to it.
  base_.StartRow = 1;
  base_.SetCurrentRow(a);
  Redraw();
  BeginTrainingSession();
}

void ReplayController::StartRowDoubleClick() {
  if (account_.LongQty > 0) {
    messages_.Show(kStartRowPositionMessage);
    return;
  }
  chart_.ClearData();
  // The box, cursor, start and current row all return to 1 before the redraw.
  Boxes.StartRow = "1";
  base_.Cursor = 1;
  base_.StartRow = 1;
  base_.SetCurrentRow(1);
  Redraw();
  BeginTrainingSession();
}

void ReplayController::SelectStartDate(const std::string& date_text) {
  if (base_.BarCount <= 0) return;
  if (account_.LongQty > 0) {
    messages_.Show(kStartRowPositionMessage);
    return;
  }
  if (!base_.FindDate(ParseIntOr(date_text, 0))) {
    messages_.Show(kDateNotFoundMessage + date_text);
    return;
  }
  const int found = base_.FoundIndex;
  chart_.ClearData();
  base_.Cursor = found;
  // The history shown starts halfway to the found row: a date found at row 400 shows rows 200 to
  // 400.
  base_.StartRow = found / 2;
  base_.SetCurrentRow(found);
  Redraw();
  BeginTrainingSession();
  messages_.Show(kDateFoundMessage + date_text);
}

bool ReplayController::RandomTraining() {
  if (account_.LongQty != 0) {
    messages_.Show(kPositionOpenMessage);
    return false;
  }
  // The box takes the random code first. When its file is missing, the open stock's code is put
  // back and nothing loads.
  ApplyStockCode(PickRandomStock());
  if (!Exists(DataFilePath())) {
    KeepOpenStockInBox();
    return false;
  }
  chart_.ClearData();
  const bool opened = LoadRandomWindow();
  if (hooks_.refresh_multi_period) hooks_.refresh_multi_period();
  return opened;
}

void ReplayController::BlindTraining() {
  if (account_.LongQty != 0) {
    messages_.Show(kPositionOpenMessage);
    return;
  }
  // Blind mode and hidden dates are set before loading, so the first drawn window already hides
  // the stock.
  blind_ = true;
  blind_trades_ = 0;
  chart_.SetHideDates(true);
  if (RandomTraining()) return;
  // Nothing was opened: no blind session to hide.
  blind_ = false;
  chart_.SetHideDates(false);
  ShowBoardQuote();
}

void ReplayController::EndBlind() {
  if (!blind_) return;
  blind_ = false;
  // Dates and the real quote record come back before the message names the stock and rows played.
  chart_.SetHideDates(false);
  ShowBoardQuote();
  messages_.Show(BlindRevealMessage());
  DisplayUpdate();
}

std::string ReplayController::BlindRevealMessage() const {
  auto date_of = [this](int row) {
    // Rows outside the loaded bars give an empty date.
    return row >= 0 && row < static_cast<int>(base_.Bars.size())
               ? base_.Bars[static_cast<size_t>(row)].date
               : std::string();
  };
  return "盲盘结束：" + account_.StockCode + " " + account_.StockName + "，" +
         date_of(base_.StartRow) + " 至 " + date_of(base_.CurrentRow);
}

std::string ReplayController::WindowCaption(const std::string& product,
                                            const std::string& override_text) const {
  // Blind training wins over everything, then the override text. Otherwise the caption is the
  // product, the name when known, and the code.
  if (blind_) return product + " - " + kBlindTrainingCaption;
  if (!override_text.empty()) return override_text;
  const std::string& name = account_.StockName;
  return product + (name.empty() ? std::string() : " - " + name) + "  " + account_.StockCode;
}

void ReplayController::StockCodeEnter() {
  if (account_.LongQty != 0) {
    // Each refusal puts the open stock back in the box before showing why.
    KeepOpenStockInBox();
    messages_.Show(kPositionOpenMessage);
    return;
  }
  if (!IsSafeStockCode(Boxes.StockCode)) {
    const std::string typed = Boxes.StockCode;
    KeepOpenStockInBox();
    messages_.Show(UnsafeStockCodeMessage(typed));
    return;
  }
  const std::filesystem::path path = DataFilePath();
  if (!Exists(path)) {
    KeepOpenStockInBox();
    messages_.Show(MissingFileMessage(path));
    return;
  }
  LoadRandomWindow();
  messages_.Show(kLoadedMessage);
}

void ReplayController::SetPlaySpeed(const std::string& text) {
  Boxes.PlaySpeed = text;
  // The interval is the typed value times 100: 3 gives 300, and text that does not parse gives
  // 100.
  play_interval_ = ParseIntOr(text, 1) * 100;
}

void ReplayController::PlayClick() {
  SetPlaySpeed(Boxes.PlaySpeed);
  playing_ = !playing_;
}

void ReplayController::PlayTick() {
  if (!TimerRuns()) return;
  // Play stops instead of stepping while the chart's ShowFs is on.
  if (chart_.ShowFs()) {
    StopPlay();
    return;
  }
  NextClick();
}

void ReplayController::BuyClick() { Trade(true); }
void ReplayController::SellClick() { Trade(false); }

void ReplayController::Trade(bool buy) {
  // No trade is made while LookingBack holds.
  if (LookingBack()) {
    messages_.Show(kLookingBackMessage);
    DisplayUpdate();
    return;
  }
  // Only an empty or zero box means "use the choice": a negative quantity is a mistake.
  if (ParseDecimalOr(QuantityBox) < 0) {
    messages_.Show(kBadQuantityMessage);
    DisplayUpdate();
    return;
  }
  // A sale at the end of the data settles: it may sell shares T+1 would still hold, and it skips
  // the price-limit check.
  const bool settle = !buy && AtEndOfData();
  if (!(ParseDecimalOr(QuantityBox) > 0)) {
    // At the end of the data every share held is sellable, so the choice is of them all.
    const bool t_plus_one = account_.TPlusOne;
    // TPlusOne is lifted only for the choice calculation and restored straight after, so the
    // account's rule is unchanged.
    account_.TPlusOne = t_plus_one && !settle;
    const double fill = buy ? account_.BuyChoiceQuantity(BuyChoice)
                            : account_.SellChoiceQuantity(SellChoice);
    account_.TPlusOne = t_plus_one;
    // The choice is written to the box as whole shares.
    QuantityBox = Format("%.0f", fill);
  }
  const double qty = ParseDecimalOr(QuantityBox);
  if (const char* refusal = settle ? nullptr
                                   : PriceLimitRefusal(
          TradingRulesOf(Boxes), buy, account_.Price,
          PreviousClose(base_.Bars, base_.CurrentRow, Boxes.Period == 0), account_.StockCode,
          account_.StockName)) {
    messages_.Show(refusal);
    DisplayUpdate();
    return;
  }
  account_.SetTradingDay(current_date_);
  Book(buy, qty, settle, true);
}

bool ReplayController::Book(bool buy, double qty, bool settle, bool announce) {
  // A copy of the account taken before the trade lets a refused journal write undo it.
  const TGpAcount before = account_;
  const bool t_plus_one = account_.TPlusOne;
  account_.TPlusOne = t_plus_one && !settle;
  const bool done = buy ? account_.Buy(account_.Price, qty) : account_.Sell(account_.Price, qty);
  account_.TPlusOne = t_plus_one;
  if (!done) {
    messages_.Show(account_.LastMessage);
    DisplayUpdate();
    return false;
  }
  std::string picture_note;
  if (journal_) {
    // A data file shortened since the buy may end before it: the sale keeps the buy's date.
    const int date = buy ? current_date_ : std::max(current_date_, position_date_);
    TradeEntry entry{user_, account_.StockCode, buy ? kBuyDirection : kSellDirection, date,
                     QuantityBox, StoredReason(ReasonBox)};
    RecordedTrade recorded;
    std::string error;
    if (!journal_->RecordTrade(entry, account_, base_, screenshot_, recorded, error)) {
      account_ = before;
      messages_.Show((buy ? kBuyNotMadeMessage : kSellNotMadeMessage) + error);
      DisplayUpdate();
      return false;
    }
    picture_note = recorded.picture_error;
  }
  // Only buys move position_date_, which later sales use as their earliest date.
  if (buy) position_date_ = current_date_;
  const size_t row = static_cast<size_t>(base_.CurrentRow);
  // A current row outside the loaded bars records date and time 0.
  const TBarRecord bar = row < base_.Bars.size() ? base_.Bars[row] : TBarRecord{};
  // The trade list feeds the chart's marks and the session report. Sales carry the account's
  // profit or loss, and buys carry 0.
  training_.trades.push_back({base_.CurrentRow, ParseIntOr(bar.date, 0), ParseIntOr(bar.time, 0),
                              buy, account_.Price, qty, account_.Commission, account_.StampDuty,
                              buy ? 0 : account_.ProfitLoss, account_.Cash, account_.LongQty,
                              StoredReason(ReasonBox)});
  chart_.SetTradeMarks(training_.trades);
  if (blind_) ++blind_trades_;
  reasons_.Remember(ReasonBox);
  // A picture that could not be written is said once, with the trade it belongs to.
  const bool notice_in_status_bar =
      announce && Boxes.TradeNotice == kTradeNoticeStatusBar && hooks_.trade_notice;
  if (notice_in_status_bar) {
    hooks_.trade_notice(TradeNoticeText(training_.trades.back()));
    if (!picture_note.empty()) messages_.Show(picture_note);
  } else if (announce || !picture_note.empty()) {
    messages_.Show(announce ? (buy ? kBoughtMessage : kSoldMessage) +
                                  (picture_note.empty() ? "" : "\r\n" + picture_note)
                            : picture_note);
  }
  DisplayUpdate();
  return true;
}

void ReplayController::BeginTrainingSession() {
  // Starts a new trade list from the current row, cash and holding, and makes the current row the
  // furthest reached.
  training_ = TrainingSession{base_.CurrentRow, account_.Cash, account_.LongQty, {}};
  furthest_row_ = base_.CurrentRow;
  chart_.SetTradeMarks(training_.trades);
}

SessionReport ReplayController::Report() const {
  return BuildSessionReport(base_.Bars, training_, base_.CurrentRow);
}

std::string ReplayController::ReportText() const {
  const SessionReport report = Report();
  // Blind sessions report without the stock and dates.
  if (blind_) return SessionReportText(report, "");
  const std::string identity = account_.StockCode + " " + account_.StockName + "    " +
                               std::to_string(report.first_date) + " - " +
                               std::to_string(report.last_date);
  return SessionReportText(report, identity);
}

UserSettings ReplayController::SettingsToSave() const {
  UserSettings saved = Boxes;
  // The account's open stock code wins over whatever the box holds.
  if (!account_.StockCode.empty()) saved.StockCode = account_.StockCode;
  return saved;
}

void ReplayController::DisplayUpdate() {
  // Every action ends with the box at 0, so a typed quantity serves one trade only. Trade's zero
  // case then fills it from the buy or sell choice.
  QuantityBox = "0";
  if (hooks_.display_changed) hooks_.display_changed();
}

}  // namespace vorelin
