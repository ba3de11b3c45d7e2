#include "app/qt_login_link.h"

namespace vorelin {
namespace {

constexpr int kTimeoutCheckMs = 200;

}  // namespace

QtLoginLink::QtLoginLink(LoginServerAddress address, QObject* parent)
    : QObject(parent), link_(std::move(address)) {
  // Handlers run from the event loop, never inside the socket notification: a message box
  // a handler opens must not re-enter the link while it is still reading.
  link_.SetReplyHandler([this](const ServerMessage& reply) {
    if (!handler_) return;
    if (pending_.size() >= kPendingLimit) {
      link_.Fail(LoginLinkFailure::kFlooded);
      return;
    }
    Post([handler = handler_, reply] { handler(reply); });
  });
  link_.SetFailureHandler([this](LoginLinkFailure failure) {
    if (failure_handler_) Post([handler = failure_handler_, failure] { handler(failure); });
  });
  timeout_clock_.setInterval(kTimeoutCheckMs);
  connect(&timeout_clock_, &QTimer::timeout, this, [this] {
    link_.CheckTimeout(LoginLink::Clock::now());
    Watch();
  });
}

QtLoginLink::~QtLoginLink() { DropNotifiers(); }

void QtLoginLink::Open() {
  link_.Open();
  Watch();
  if (link_.SocketHandle() < 0) emit closed();
}

void QtLoginLink::Reconnect() { Open(); }

bool QtLoginLink::Send(const ServerMessage& message) {
  const bool sent = link_.Send(message);
  Watch();
  return sent;
}

void QtLoginLink::Request(const ServerMessage& message) {
  link_.Request(message);
  Watch();
}

void QtLoginLink::OnActivity() {
  link_.OnSocketEvent();
  Watch();
}

void QtLoginLink::Watch() {
  const int socket = link_.SocketHandle();
  const bool open = socket >= 0;
  if (!open || !watching_ || link_.ConnectionSerial() != watched_serial_) {
    const bool lost = watching_ && !open;
    // A new socket may reuse the old descriptor number; its notifiers must be new too.
    if (watching_ && (!open || link_.ConnectionSerial() != watched_serial_)) DropNotifiers();
    if (open && !watching_) {
      read_ = new QSocketNotifier(socket, QSocketNotifier::Read, this);
      write_ = new QSocketNotifier(socket, QSocketNotifier::Write, this);
      connect(read_, &QSocketNotifier::activated, this, &QtLoginLink::OnActivity);
      connect(write_, &QSocketNotifier::activated, this, &QtLoginLink::OnActivity);
      watched_serial_ = link_.ConnectionSerial();
      watching_ = true;
    }
    if (lost) emit closed();
  }
  if (write_) write_->setEnabled(link_.WantsWrite());
  if (link_.AwaitingReply() != timeout_clock_.isActive())
    link_.AwaitingReply() ? timeout_clock_.start() : timeout_clock_.stop();
}

void QtLoginLink::DropNotifiers() {
  // This may run inside a notifier's own signal, so they are deleted later, but disabled now.
  for (QSocketNotifier* notifier : {read_, write_}) {
    if (!notifier) continue;
    notifier->setEnabled(false);
    notifier->deleteLater();
  }
  read_ = write_ = nullptr;
  watching_ = false;
}

void QtLoginLink::Post(std::function<void()> delivery) {
  pending_.push_back(std::move(delivery));
  if (pending_.size() == 1)
    QMetaObject::invokeMethod(this, &QtLoginLink::DeliverNext, Qt::QueuedConnection);
}

void QtLoginLink::DeliverNext() {
  if (pending_.empty()) return;
  std::function<void()> next = std::move(pending_.front());
  pending_.pop_front();
  // Posted before the handler runs, so a modal box it opens still sees the next delivery.
  if (!pending_.empty())
    QMetaObject::invokeMethod(this, &QtLoginLink::DeliverNext, Qt::QueuedConnection);
  next();
}

}  // namespace vorelin
