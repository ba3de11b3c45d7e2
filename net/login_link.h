// The login link: a line-mode TCP client on the caller's event loop (non-blocking socket, no
// thread of its own). Each received line is decoded and passed to the reply handler in force.
// Requests connect on demand and are awaited for a limited time; what a server may make the
// link hold (output it never reads, input nobody asked for) is bounded.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>

#include "net/server_message.h"
#include "net/socket_util.h"
#include "net/telnet_filter.h"

namespace vorelin {

struct LoginServerAddress {
  std::string host = "localhost";
  std::string fallback_ipv4 = "127.0.0.1";
  int port = 9527;
  // How long a request waits for its reply before the link is given up.
  std::chrono::milliseconds reply_timeout{10000};
};

// Why a request came to nothing.
enum class LoginLinkFailure {
  kUnreachable,  // no connection could be made, or it broke again right after a reconnect
  kNoAnswer,     // connected, but no reply within the time-out
  kFlooded,      // the server sent or withheld more than a login link ever carries
};

// The texts the user sees for each failure.
std::string LoginLinkFailureText(LoginLinkFailure failure);

class LoginLink {
 public:
  using ReplyHandler = std::function<void(const ServerMessage&)>;
  using FailureHandler = std::function<void(LoginLinkFailure)>;
  using Clock = std::chrono::steady_clock;

  // Unread output beyond this, or this much received while no request waits, drops the link.
  static constexpr size_t kOutgoingLimit = 64 * 1024;
  static constexpr size_t kUnaskedInputLimit = 64 * 1024;
  // At most this much is read per socket event, so one busy socket cannot hold the loop.
  static constexpr size_t kReadPerEvent = 64 * 1024;

  explicit LoginLink(LoginServerAddress address = {}) : address_(std::move(address)) {}

  // The handler that receives every decoded message from now on (the last one set wins).
  void SetReplyHandler(ReplyHandler handler) { handler_ = std::move(handler); }
  // Told when a request fails; the link is closed by then.
  void SetFailureHandler(FailureHandler handler) { on_failure_ = std::move(handler); }

  // Resolves the host and starts connecting; the connection completes in OnSocketEvent.
  // False when no socket could be created or the connect failed at once.
  bool Open();
  // Drops any connection and opens again.
  bool Reconnect();
  // Closes the link; requests still waiting are forgotten without a failure notice.
  void Close();
  // Closes the link and tells the failure handler (for a caller that finds the server
  // sending more than it can take).
  void Fail(LoginLinkFailure failure);

  bool IsConnected() const { return state_ == State::kConnected; }
  // Sends the encoded message + CR LF; false (nothing sent) when not connected.
  bool Send(const ServerMessage& message);
  // Sends `message` as a request that expects one reply: at once when connected, else after
  // (re)connecting. A link the server closed while idle is reopened without a word; one
  // lost again before the reply is reopened once more and the request sent again. Failure
  // (and the closed link) otherwise, or when the reply is later than the time-out.
  void Request(const ServerMessage& message);
  // A request is waiting to be sent or for its reply.
  bool AwaitingReply() const { return !unsent_.empty() || !unanswered_.empty(); }

  // For the event loop: the socket to watch (-1 when closed), and whether writability matters
  // (connecting, or output still queued). Call OnSocketEvent when either is signalled, and
  // CheckTimeout now and then while AwaitingReply.
  int SocketHandle() const { return socket_.Get(); }
  // Changes with every new socket, even one that reuses the old descriptor number.
  unsigned ConnectionSerial() const { return serial_; }
  bool WantsWrite() const { return state_ == State::kConnecting || OutgoingSize() > 0; }
  void OnSocketEvent();
  void CheckTimeout(Clock::time_point now);

  // Waits up to `timeout_ms` for the socket and handles what arrived (and the time-out); for
  // loops without socket notifiers (tools, tests). False when the link is closed.
  bool Poll(int timeout_ms);

  const std::string& ResolvedAddress() const { return resolved_; }

 private:
  enum class State { kClosed, kConnecting, kConnected };
  void ResetConnection();
  void FinishConnect();
  void ReadAvailable();
  void Queue(const std::string& bytes);
  void FlushOutgoing();
  size_t OutgoingSize() const { return outgoing_.size() - outgoing_head_; }
  void HandleData(const std::string& data);
  void SendUnsent();
  // The connection ended (peer closed, error, or refused).
  void Lost();

  LoginServerAddress address_;
  ReplyHandler handler_;
  FailureHandler on_failure_;
  SocketFd socket_;
  State state_ = State::kClosed;
  TelnetFilter telnet_;
  std::string incoming_;
  // Output not yet taken by the socket starts at outgoing_head_ (no erase per send).
  std::string outgoing_;
  size_t outgoing_head_ = 0;
  std::string resolved_;
  // Request lines waiting for the connection, and those sent and not yet answered.
  std::deque<std::string> unsent_;
  std::deque<std::string> unanswered_;
  Clock::time_point deadline_{};
  bool resent_ = false;  // the waiting requests already went out again on a new connection
  size_t unasked_input_ = 0;
  unsigned serial_ = 0;
};

}  // namespace vorelin
