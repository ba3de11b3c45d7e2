// Login link state machine: connecting -> connected -> closed, driven by socket readiness,
// with the requests that wait for a connection or a reply carried across reconnects.
#include "net/login_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "net/login_replies.h"

namespace vorelin {
namespace {

// A line longer than this is no message of the link; it is dropped unread.
constexpr size_t kLineLimit = 64 * 1024;
// Requests beyond this many waiting are clicks on a link that is already busy; not queued.
constexpr size_t kWaitingRequestLimit = 16;

}  // namespace

std::string LoginLinkFailureText(LoginLinkFailure failure) {
  switch (failure) {
    case LoginLinkFailure::kUnreachable: return kNotConnectedText;
    case LoginLinkFailure::kNoAnswer: return "服务器没有应答，请稍后再试！";
    case LoginLinkFailure::kFlooded: return "服务器发来的数据异常，连接已断开，请稍后再试！";
  }
  return {};
}

bool LoginLink::Open() {
  ResetConnection();
  resolved_ = ResolveIpv4(address_.host, address_.fallback_ipv4);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(address_.port));
  if (inet_pton(AF_INET, resolved_.c_str(), &address.sin_addr) != 1) return false;
  socket_.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket_.IsOpen()) return false;
  ++serial_;
  if (::connect(socket_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    state_ = State::kConnected;
    SendUnsent();
  } else if (errno == EINPROGRESS) {
    state_ = State::kConnecting;
  } else {
    ResetConnection();
    return false;
  }
  return true;
}

bool LoginLink::Reconnect() { return Open(); }

void LoginLink::Close() {
  ResetConnection();
  unsent_.clear();
  unanswered_.clear();
  resent_ = false;
}

void LoginLink::ResetConnection() {
  socket_.Reset();
  state_ = State::kClosed;
  telnet_ = TelnetFilter();
  incoming_.clear();
  outgoing_.clear();
  outgoing_head_ = 0;
  unasked_input_ = 0;
}

bool LoginLink::Send(const ServerMessage& message) {
  if (!IsConnected()) return false;
  Queue(EncodeServerMessage(message) + "\r\n");
  FlushOutgoing();
  return true;
}

void LoginLink::Request(const ServerMessage& message) {
  if (unsent_.size() + unanswered_.size() >= kWaitingRequestLimit) return;
  if (!AwaitingReply()) resent_ = false;
  deadline_ = Clock::now() + address_.reply_timeout;
  unasked_input_ = 0;
  unsent_.push_back(EncodeServerMessage(message) + "\r\n");
  switch (state_) {
    case State::kConnected: SendUnsent(); break;
    case State::kConnecting: break;  // sent once connected
    case State::kClosed:
      if (!Open()) Fail(LoginLinkFailure::kUnreachable);
      break;
  }
}

void LoginLink::SendUnsent() {
  while (!unsent_.empty() && IsConnected()) {
    unanswered_.push_back(std::move(unsent_.front()));
    unsent_.pop_front();
    Queue(unanswered_.back());
  }
  if (IsConnected()) FlushOutgoing();
}

void LoginLink::OnSocketEvent() {
  if (state_ == State::kConnecting) FinishConnect();
  if (state_ == State::kConnected) FlushOutgoing();
  if (state_ == State::kConnected) ReadAvailable();
}

void LoginLink::CheckTimeout(Clock::time_point now) {
  if (AwaitingReply() && now >= deadline_) Fail(LoginLinkFailure::kNoAnswer);
}

bool LoginLink::Poll(int timeout_ms) {
  if (socket_.IsOpen()) {
    short events = POLLIN;
    if (WantsWrite()) events |= POLLOUT;
    pollfd p{socket_.Get(), events, 0};
    if (::poll(&p, 1, timeout_ms) > 0) OnSocketEvent();
  }
  CheckTimeout(Clock::now());
  return socket_.IsOpen();
}

void LoginLink::FinishConnect() {
  pollfd p{socket_.Get(), POLLOUT, 0};
  if (::poll(&p, 1, 0) != 1) return;  // still connecting
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(socket_.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
    // A refused connection is the reconnect attempt itself: nothing to try again.
    resent_ = true;
    Lost();
    return;
  }
  state_ = State::kConnected;
  SendUnsent();
}

void LoginLink::Queue(const std::string& bytes) {
  // A server that never reads would otherwise make this grow for as long as it talks.
  if (OutgoingSize() + bytes.size() > kOutgoingLimit) {
    Fail(LoginLinkFailure::kFlooded);
    return;
  }
  outgoing_ += bytes;
}

void LoginLink::FlushOutgoing() {
  while (socket_.IsOpen() && OutgoingSize() > 0) {
    ssize_t sent = ::send(socket_.Get(), outgoing_.data() + outgoing_head_, OutgoingSize(),
                          MSG_NOSIGNAL);
    if (sent > 0) {
      outgoing_head_ += static_cast<size_t>(sent);
      if (outgoing_head_ == outgoing_.size()) {
        outgoing_.clear();
        outgoing_head_ = 0;
      } else if (outgoing_head_ >= kOutgoingLimit) {
        outgoing_.erase(0, outgoing_head_);  // once per limit's worth, not per send
        outgoing_head_ = 0;
      }
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      return;
    } else {
      Lost();
      return;
    }
  }
}

void LoginLink::ReadAvailable() {
  char buffer[4096];
  size_t taken = 0;
  while (socket_.IsOpen() && taken < kReadPerEvent) {
    ssize_t got = ::recv(socket_.Get(), buffer, sizeof buffer, 0);
    if (got > 0) {
      taken += static_cast<size_t>(got);
      if (unanswered_.empty()) {
        unasked_input_ += static_cast<size_t>(got);
        if (unasked_input_ > kUnaskedInputLimit) {
          Fail(LoginLinkFailure::kFlooded);
          return;
        }
      }
      TelnetFilter::Result filtered = telnet_.Feed(std::string_view(buffer, got));
      if (!filtered.reply.empty()) {
        Queue(filtered.reply);
        FlushOutgoing();
        if (!socket_.IsOpen()) return;
      }
      HandleData(filtered.data);
    } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      return;
    } else {
      Lost();
      return;
    }
  }
}

void LoginLink::HandleData(const std::string& data) {
  incoming_ += data;
  size_t end;
  while ((end = incoming_.find('\n')) != std::string::npos) {
    std::string line = incoming_.substr(0, end);
    incoming_.erase(0, end + 1);
    line = line.substr(0, line.find('\0'));
    if (!unanswered_.empty()) {
      unanswered_.pop_front();
      unasked_input_ = 0;
    }
    ReplyHandler handler = handler_;  // the handler may replace itself
    if (handler) handler(DecodeServerMessage(line));
    if (!socket_.IsOpen()) return;  // a handler may close the link
  }
  if (incoming_.size() > kLineLimit) incoming_.clear();
}

void LoginLink::Lost() {
  if (!AwaitingReply()) {
    ResetConnection();  // the server closed an idle link, as servers do: not an error
    return;
  }
  if (resent_) {
    Fail(LoginLinkFailure::kUnreachable);
    return;
  }
  // The server may have closed the link for idleness just as the request went out: the
  // request is sent once more on a new connection, and only then does failing count.
  resent_ = true;
  unsent_.insert(unsent_.begin(), std::make_move_iterator(unanswered_.begin()),
                 std::make_move_iterator(unanswered_.end()));
  unanswered_.clear();
  if (!Open()) Fail(LoginLinkFailure::kUnreachable);
}

void LoginLink::Fail(LoginLinkFailure failure) {
  Close();
  FailureHandler handler = on_failure_;
  if (handler) handler(failure);
}

}  // namespace vorelin
