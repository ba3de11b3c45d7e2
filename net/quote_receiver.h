// The quote receiver: one background thread with a blocking TCP client that sends queued
// requests one at a time and hands each decoded answer, with the request it answers, to the
// main thread through the main-thread invoker, waiting until the main thread has run it.
// The connection is made when a request needs it and made again when the server closed it
// while idle; a request that still comes to nothing is reported once, with the request.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "net/quote_answer.h"
#include "net/quote_protocol.h"
#include "net/socket_util.h"

namespace vorelin {

// Runs a task on the main thread and returns once it has run there. The app implements it
// with a blocking queued call; an implementation may drop tasks once its loop has ended.
class MainThreadInvoker {
 public:
  virtual ~MainThreadInvoker() = default;
  virtual void RunOnMainThread(const std::function<void()>& task) = 0;
};

struct QuoteServerAddress {
  std::string ipv4 = "127.0.0.1";
  int port = 7709;
  int connect_timeout_ms = 5000;
  // How long the answer to a request is awaited. A later answer ends the connection with it,
  // so its bytes are never read as the answer to another request.
  int answer_wait_ms = 10000;
};

// Why a request came to nothing. The connection is closed by then; the next request makes a
// new one.
enum class QuoteFailure {
  kConnectFailed,   // no connection could be made
  kConnectionLost,  // the connection broke, also after being made again for this request
  kNoAnswer,        // no whole answer within the wait
  kBadAnswer,       // bytes that are no answer to this request
};

inline constexpr const char* kQuoteConnectFailedText = "服务器连接失败";
inline constexpr const char* kQuoteLinkDownCaption = "网络连接中断!";
inline constexpr const char* kQuoteLinkDownText = "行情连接被断开!";

// The message shown for a failure.
std::string QuoteFailureText(QuoteFailure failure);

class TRecvData : public std::enable_shared_from_this<TRecvData> {
 public:
  using AnswerHandler = std::function<void(const QuoteAnswer&)>;
  using FailureNotice = std::function<void(const ParsedRequest&, QuoteFailure)>;

  // Requests waiting beyond this many are refused: the view asks for one day at a time.
  static constexpr size_t kQueueLimit = 32;

  // A receiver that has not started yet. The thread keeps it alive while it runs, so the
  // owner may let go of it at any time (after Detach, nothing more reaches the owner).
  static std::shared_ptr<TRecvData> Create(QuoteServerAddress address,
                                           std::shared_ptr<MainThreadInvoker> invoker,
                                           AnswerHandler on_answer, FailureNotice on_failure);
  ~TRecvData();

  void Start();
  // Asks the thread to leave its loop; it ends after the request in hand.
  void Stop();
  // Main thread only: answers and failures no longer reach the owner.
  void Detach();

  // Queues a request. False (nothing queued) once stopped, when the same request is already
  // waiting or in hand (it is sent once), or when the queue is full.
  bool AddRequest(TSendBuf request);
  // Forgets the requests not sent yet (the view has moved on); the one in hand is answered.
  void DropQueued();
  // A connection to the server is open now.
  bool IsConnected() const;
  // True once the thread has ended (for tests and orderly shutdown).
  bool WaitUntilEnded(int timeout_ms) const;

 private:
  TRecvData(QuoteServerAddress address, std::shared_ptr<MainThreadInvoker> invoker,
            AnswerHandler on_answer, FailureNotice on_failure);
  enum class Exchange { kAnswered, kLost, kNoAnswer, kBad };
  void Run();
  bool NextRequest(TSendBuf& request);
  void Serve(const TSendBuf& request);
  bool Connect();
  void Disconnect();
  Exchange SendAndRead(const TSendBuf& request, QuoteAnswer& answer);
  Exchange ReadAnswer(std::string& answer);
  bool StopRequested() const;
  void Deliver(const QuoteAnswer& answer);
  void NotifyFailure(const ParsedRequest& request, QuoteFailure failure);

  QuoteServerAddress address_;
  std::shared_ptr<MainThreadInvoker> invoker_;
  // Read and cleared on the main thread only.
  AnswerHandler on_answer_;
  FailureNotice on_failure_;
  // The receiver thread's own.
  SocketFd socket_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<TSendBuf> queue_;
  std::string in_hand_;
  bool stop_ = false;
  bool connected_ = false;
  bool ended_ = false;
  bool started_ = false;
};

}  // namespace vorelin
