// The login link on the Qt event loop: socket notifiers drive the non-blocking LoginLink,
// and replies and failures reach their handlers one at a time from the event loop, so a
// handler may open a modal box.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <deque>
#include <functional>

#include "net/login_link.h"

namespace vorelin {

class QtLoginLink : public QObject {
  Q_OBJECT

 public:
  // More replies than this waiting for their handlers is no login server talking: the link
  // is dropped rather than a box opened for each.
  static constexpr size_t kPendingLimit = 16;

  explicit QtLoginLink(LoginServerAddress address, QObject* parent = nullptr);
  ~QtLoginLink() override;

  // Set reply handlers here, not on Link(): this object keeps the one in force.
  LoginLink& Link() { return link_; }

  // Start connecting (a refused or unreachable server leaves the link closed, never waits).
  void Open();
  void Reconnect();
  bool IsConnected() const { return link_.IsConnected(); }
  // False (nothing sent) when not connected.
  bool Send(const ServerMessage& message);
  // A request expecting one reply: connects first when the link is down; the failure
  // handler in force hears when it comes to nothing (see LoginLink::Request).
  void Request(const ServerMessage& message);
  bool AwaitingReply() const { return link_.AwaitingReply(); }

  // Every reply received from now on goes to `handler`, and every failure to `on_failure`
  // (the last pair set wins); each is delivered to the handler in force when it happened.
  void SetReplyHandler(LoginLink::ReplyHandler handler,
                       LoginLink::FailureHandler on_failure = nullptr) {
    handler_ = std::move(handler);
    failure_handler_ = std::move(on_failure);
  }
  const LoginLink::ReplyHandler& ReplyHandler() const { return handler_; }
  const LoginLink::FailureHandler& FailureHandler() const { return failure_handler_; }

 signals:
  // The connection was lost or refused; nothing more arrives until the next request.
  void closed();

 private:
  void OnActivity();
  // Watches the link's current socket: new notifiers when it changed, writing only while
  // the link has something to write or is still connecting; the time-out clock runs while
  // a request waits.
  void Watch();
  void DropNotifiers();
  void Post(std::function<void()> delivery);
  void DeliverNext();

  // Replies and failures not yet handed over, each bound to the handler in force then.
  std::deque<std::function<void()>> pending_;

  LoginLink link_;
  LoginLink::ReplyHandler handler_;
  LoginLink::FailureHandler failure_handler_;
  QSocketNotifier* read_ = nullptr;
  QSocketNotifier* write_ = nullptr;
  unsigned watched_serial_ = 0;
  bool watching_ = false;
  QTimer timeout_clock_;
};

}  // namespace vorelin
