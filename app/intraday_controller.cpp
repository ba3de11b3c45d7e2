/*
 * Drives the intraday view of the practice chart and its link to the quote server. ToggleView
 * switches the chart between daily bars and the intraday view of the current bar's date, and a
 * tick timer steps the view while it is shown. AfterStep keeps the view and the transaction
 * requests on the date the replay moved to. Requests go through a TRecvData receiver started on
 * demand, whose answers and failures come back through OnAnswer and OnFailure. The view, built
 * with this object as its host, calls back through the setters at the end to append ticks, fill
 * the side-panel lists and set the board trades.
 */
#include "app/intraday_controller.h"

#include "common/numbers.h"
#include "market/transaction_list.h"
#include "net/quote_protocol.h"

namespace vorelin {

// Replaces the list's contents with one item per line; a line for which ListLineColour gives a
// colour is drawn in it, others keep the default.
void FillTransactionList(QListWidget& list, const std::vector<std::string>& lines) {
  list.clear();
  for (const std::string& line : lines) {
    auto* item = new QListWidgetItem(QString::fromStdString(line), &list);
    if (const std::optional<uint32_t> colour = ListLineColour(line)) item->setForeground(ToQColor(*colour));
  }
}

IntradayController::IntradayController(std::filesystem::path root, TGP& chart,
                                       PracticeSession& session, SidePanel& side,
                                       MessageSink& messages, QuoteServerAddress quote_server,
                                       std::function<void(const std::string&)> set_caption,
                                       QObject* parent)
    : QObject(parent),
      root_(root),
      chart_(chart),
      session_(session),
      side_(side),
      messages_(messages),
      quote_server_(std::move(quote_server)),
      set_caption_(std::move(set_caption)),
      view_(root, *this) {
  tick_timer_.setObjectName("tmrTick");
  // Stops itself once the intraday view is off, so a timer left running does nothing over daily
  // bars.
  connect(&tick_timer_, &QTimer::timeout, this, [this] {
    if (!chart_.ShowFs()) {
      tick_timer_.stop();
      return;
    }
    view_.TickStep(session_.Replay().Base());
  });
}

IntradayController::~IntradayController() { Shutdown(); }

// With closing_ set, any answer or failure delivered from now on returns at once. The receiver is
// detached before it is stopped and released.
void IntradayController::Shutdown() {
  closing_ = true;
  tick_timer_.stop();
  if (invoker_) invoker_->Close();
  if (receiver_) {
    receiver_->Detach();
    receiver_->Stop();
    receiver_.reset();
  }
}

const TStockDirEntry* IntradayController::CurrentStock() {
  return session_.Directory().FindByCode(session_.Replay().Account().StockCode);
}

int IntradayController::CurrentRowDate() {
  const Tstock& base = session_.Replay().Base();
  const int row = base.CurrentRow;
  // A row outside the bars falls back to kFallbackIntradayDate, as does a date that does not parse
  // as a number.
  if (row < 0 || row >= static_cast<int>(base.Bars.size())) return kFallbackIntradayDate;
  return ParseIntOr(base.Bars[static_cast<size_t>(row)].date, kFallbackIntradayDate);
}

void IntradayController::OpenDate(int date) {
  // Opening a date always turns the intraday view on first.
  if (!chart_.ShowFs()) chart_.SetShowFs(true);
  chart_.SelectFigureDay(date);
  view_.SetReferenceHigh(session_.Replay().ReferenceHigh());
  std::string error;
  // A failure to open shows its error and leaves the chart in the intraday view.
  if (!view_.Open(date, CurrentStock(), session_.Replay().Boxes.PlaySpeed, error))
    messages_.Show(error);
}

void IntradayController::ToggleView() {
  // Turning the view off also stops the ticks, redraws the daily replay and clears the caption;
  // turning it on opens the current bar's date and starts the ticks.
  if (chart_.ShowFs()) {
    tick_timer_.stop();
    chart_.SetShowFs(false);
    session_.Replay().Redraw();
    SetCaption(std::string());
    return;
  }
  OpenDate(CurrentRowDate());
  tick_timer_.start();
}

void IntradayController::ToggleTicks() {
  if (!chart_.ShowFs()) return;
  // Ticks toggle only inside the intraday view; otherwise the key does nothing.
  tick_timer_.isActive() ? tick_timer_.stop() : tick_timer_.start();
}

void IntradayController::BeforeStep() { view_.ClearTransactions(); }

void IntradayController::AfterStep() {
  ReplayController& r = session_.Replay();
  if (receiver_) {
    // What was asked for the day left behind is no longer wanted; the request on the wire
    // is still answered, and kept under its own day.
    receiver_->DropQueued();
    if (const TStockDirEntry* stock = CurrentStock()) view_.RequestDayTransactions(*stock, r.CurrentDate());
  }
  if (chart_.ShowFs()) OpenDate(r.CurrentDate());
}

void IntradayController::EnsureQuoteReceiver() {
  if (!receiver_) StartReceiver();
}

void IntradayController::StartReceiver() {
  // No receiver is started once Shutdown has begun.
  if (closing_) return;
  // The invoker is made once and reused if a receiver is started again.
  if (!invoker_) invoker_ = std::make_shared<QtMainThreadInvoker>();
  receiver_ = TRecvData::Create(
      quote_server_, invoker_, [this](const QuoteAnswer& answer) { OnAnswer(answer); },
      [this](const ParsedRequest&, QuoteFailure failure) { OnFailure(failure); });
  receiver_->Start();
}

void IntradayController::OnAnswer(const QuoteAnswer& answer) {
  if (closing_) return;
  // The first answer after a failure puts the saved caption back and ends the failed spell, so the
  // next failure shows a box again.
  if (link_failed_) {
    link_failed_ = false;
    set_caption_(caption_);
  }
  const Tstock& base = session_.Replay().Base();
  // Minute data starts the tick timer only when the view accepts it and the intraday view is on;
  // transaction answers go to the view, and other types are ignored.
  if (answer.type == kMinuteDataType) {
    if (view_.OnMinuteAnswer(answer.request.code, answer.request.date, answer.minutes, base) &&
        chart_.ShowFs())
      tick_timer_.start();
  } else if (answer.type == kTransactionsType) {
    view_.OnTransactionsAnswer(answer.request.code, answer.request.date, answer.ticks, base);
  }
}

void IntradayController::OnFailure(QuoteFailure failure) {
  if (closing_) return;
  set_caption_(kQuoteLinkDownCaption);
  // One box per failed spell: a play timer stepping on while the server is down would
  // otherwise stack a box on every step.
  if (link_failed_) return;
  link_failed_ = true;
  messages_.Show(QuoteFailureText(failure));
}

void IntradayController::RequestMinuteData(const TStockDirEntry& stock, int date) {
  // Without a receiver nothing is requested; EnsureQuoteReceiver starts one.
  if (receiver_) receiver_->AddRequest({MinuteDataRequest(date, stock.Market(), stock.Code())});
}

void IntradayController::RequestTransactions(const TStockDirEntry& stock, int date, int start) {
  if (receiver_)
    receiver_->AddRequest(
        {TransactionsRequest(date, stock.Market(), stock.Code(), static_cast<uint16_t>(start), 2000)});
}

void IntradayController::SetTickTimer(bool on, int interval_ms) {
  // A zero or negative interval falls back to one second, e.g. SetTickTimer(true, 0) ticks every
  // 1000 ms.
  tick_timer_.setInterval(interval_ms > 0 ? interval_ms : 1000);
  on ? tick_timer_.start() : tick_timer_.stop();
}

void IntradayController::AppendTick(int minute, double price, double amount, double volume) {
  chart_.AppendTick(minute, price, amount, volume);
}

void IntradayController::SetPankouLines(const std::vector<std::string>& lines) {
  // The order-book lines fill lstPankou through the same helper that fills the transaction list.
  FillTransactionList(*side_.lstPankou, lines);
}

void IntradayController::SetDayTrades(const std::vector<TTradeTick>& ticks) {
  // The view's trade ticks are converted into board trades for the chart.
  chart_.SetBoardTrades(BoardTradesOf(ticks));
}

void IntradayController::SetTransactionLines(const std::vector<std::string>& lines) {
  FillTransactionList(*side_.lstTransactions, lines);
}

}  // namespace vorelin
