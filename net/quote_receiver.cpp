// The quote receiver's thread loop. The queue is guarded by a mutex and a condition variable,
// so the thread sleeps until a request or a stop arrives and never sees half a request. One
// request is on the wire at a time and its answer is read whole, by the header's sizes, before
// the next goes out: an answer can only ever be taken for the request it answers.
#include "net/quote_receiver.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace vorelin {
namespace {

using Clock = std::chrono::steady_clock;

// While an answer is awaited, the stop flag is looked at this often.
constexpr int kStopPollMs = 100;

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A connection with nothing to read: neither closed by the server (as it does after an idle
// spell) nor holding bytes nobody asked for.
bool Quiet(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) == 0) return true;
  char byte;
  ssize_t got = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

}  // namespace

std::string QuoteFailureText(QuoteFailure failure) {
  switch (failure) {
    case QuoteFailure::kConnectFailed: return kQuoteConnectFailedText;
    case QuoteFailure::kConnectionLost: return kQuoteLinkDownText;
    case QuoteFailure::kNoAnswer: return "行情服务器没有应答，行情连接已断开！";
    case QuoteFailure::kBadAnswer: return "行情服务器的应答有误，已丢弃，行情连接已断开！";
  }
  return {};
}

std::shared_ptr<TRecvData> TRecvData::Create(QuoteServerAddress address,
                                             std::shared_ptr<MainThreadInvoker> invoker,
                                             AnswerHandler on_answer, FailureNotice on_failure) {
  return std::shared_ptr<TRecvData>(new TRecvData(std::move(address), std::move(invoker),
                                                  std::move(on_answer), std::move(on_failure)));
}

TRecvData::TRecvData(QuoteServerAddress address, std::shared_ptr<MainThreadInvoker> invoker,
                     AnswerHandler on_answer, FailureNotice on_failure)
    : address_(std::move(address)),
      invoker_(std::move(invoker)),
      on_answer_(std::move(on_answer)),
      on_failure_(std::move(on_failure)) {}

TRecvData::~TRecvData() = default;

void TRecvData::Start() {
  {
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
  }
  std::thread([self = shared_from_this()] { self->Run(); }).detach();
}

void TRecvData::Stop() {
  std::lock_guard lock(mutex_);
  stop_ = true;
  changed_.notify_all();
}

void TRecvData::Detach() {
  on_answer_ = nullptr;
  on_failure_ = nullptr;
}

bool TRecvData::AddRequest(TSendBuf request) {
  std::lock_guard lock(mutex_);
  if (stop_ || queue_.size() >= kQueueLimit || request.bytes == in_hand_) return false;
  if (std::any_of(queue_.begin(), queue_.end(),
                  [&](const TSendBuf& queued) { return queued.bytes == request.bytes; }))
    return false;
  queue_.push_back(std::move(request));
  changed_.notify_all();
  return true;
}

void TRecvData::DropQueued() {
  std::lock_guard lock(mutex_);
  queue_.clear();
}

bool TRecvData::IsConnected() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

bool TRecvData::WaitUntilEnded(int timeout_ms) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return ended_; });
}

bool TRecvData::StopRequested() const {
  std::lock_guard lock(mutex_);
  return stop_;
}

bool TRecvData::NextRequest(TSendBuf& request) {
  std::unique_lock lock(mutex_);
  in_hand_.clear();
  changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
  if (stop_) return false;
  request = std::move(queue_.front());
  queue_.pop_front();
  in_hand_ = request.bytes;
  return true;
}

void TRecvData::Run() {
  TSendBuf request;
  while (NextRequest(request)) Serve(request);
  Disconnect();
  std::lock_guard lock(mutex_);
  queue_.clear();
  ended_ = true;
  changed_.notify_all();
}

bool TRecvData::Connect() {
  socket_ = ConnectTcp(address_.ipv4, address_.port, address_.connect_timeout_ms);
  if (!socket_.IsOpen() || !SendAll(socket_.Get(), HelloPacket())) {
    Disconnect();
    return false;
  }
  std::lock_guard lock(mutex_);
  connected_ = true;
  return true;
}

void TRecvData::Disconnect() {
  socket_.Reset();
  std::lock_guard lock(mutex_);
  connected_ = false;
}

void TRecvData::Serve(const TSendBuf& request) {
  ParsedRequest parsed;
  if (!ParseRequest(request.bytes, parsed)) parsed.type = RequestType(request.bytes);
  while (true) {
    // A server closes connections that stay idle; that is found out before sending, or
    // (when the close crosses the request) by the send or read failing on the old connection.
    if (socket_.IsOpen() && !Quiet(socket_.Get())) Disconnect();
    const bool fresh = !socket_.IsOpen();
    if (fresh && !Connect()) {
      if (!StopRequested()) NotifyFailure(parsed, QuoteFailure::kConnectFailed);
      return;
    }
    QuoteAnswer answer;
    const Exchange outcome = SendAndRead(request, answer);
    if (StopRequested()) return;
    if (outcome == Exchange::kAnswered) {
      answer.request = parsed;
      Deliver(answer);
      return;
    }
    Disconnect();
    if (outcome == Exchange::kLost && !fresh) continue;  // once more, on a new connection
    NotifyFailure(parsed, outcome == Exchange::kLost       ? QuoteFailure::kConnectionLost
                          : outcome == Exchange::kNoAnswer ? QuoteFailure::kNoAnswer
                                                           : QuoteFailure::kBadAnswer);
    return;
  }
}

TRecvData::Exchange TRecvData::SendAndRead(const TSendBuf& request, QuoteAnswer& answer) {
  if (!SendAll(socket_.Get(), request.bytes)) return Exchange::kLost;
  std::string bytes;
  const Exchange read = ReadAnswer(bytes);
  if (read != Exchange::kAnswered) return read;
  if (!DecodeQuoteAnswer(bytes, answer) || answer.type != RequestType(request.bytes))
    return Exchange::kBad;
  return Exchange::kAnswered;
}

TRecvData::Exchange TRecvData::ReadAnswer(std::string& answer) {
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(address_.answer_wait_ms);
  answer.assign(kAnswerHeaderSize, '\0');
  size_t filled = 0;
  bool header_read = false;
  // Never more than the header says: what follows the answer is left unread.
  while (filled < answer.size()) {
    if (StopRequested()) return Exchange::kLost;
    const int left = RemainingMs(deadline);
    if (left == 0) return Exchange::kNoAnswer;
    if (!WaitReadable(socket_.Get(), std::min(left, kStopPollMs))) continue;
    ssize_t got = ::recv(socket_.Get(), answer.data() + filled, answer.size() - filled, 0);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      return Exchange::kLost;
    }
    filled += static_cast<size_t>(got);
    if (!header_read && filled == kAnswerHeaderSize) {
      AnswerHeader header;
      if (!DecodeAnswerHeader(answer, header)) return Exchange::kBad;
      header_read = true;
      answer.resize(kAnswerHeaderSize + header.stored_size);
    }
  }
  return Exchange::kAnswered;
}

void TRecvData::Deliver(const QuoteAnswer& answer) {
  invoker_->RunOnMainThread([this, &answer] {
    if (on_answer_) on_answer_(answer);
  });
}

void TRecvData::NotifyFailure(const ParsedRequest& request, QuoteFailure failure) {
  invoker_->RunOnMainThread([this, &request, failure] {
    if (on_failure_) on_failure_(request, failure);
  });
}

}  // namespace vorelin
