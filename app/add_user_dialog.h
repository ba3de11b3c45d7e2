// The user dialog (帐号管理): registers a new user on the login server. While it is shown its
// own reply handler is in force on the login link; hiding it gives the link back to the
// handler that was in force before, whoever opened it. A confirmed registration closes it.
#pragma once

#include <QDialog>
#include <QLineEdit>

#include "app/qt_login_link.h"
#include "common/message_sink.h"

namespace vorelin {

class TFrmAdd : public QDialog {
  Q_OBJECT

 public:
  TFrmAdd(QtLoginLink& link, MessageSink& messages, QWidget* parent = nullptr);

 signals:
  // The server registered `name`; the dialog has closed.
  void registered(const QString& name);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void btnRegisterClick();
  void btnResetClick();
  void OnReply(const ServerMessage& reply);

  QtLoginLink& link_;
  MessageSink& messages_;
  LoginLink::ReplyHandler previous_handler_;
  LoginLink::FailureHandler previous_failure_handler_;
  // The name of the registration on its way, for the reply that confirms it.
  QString sent_name_;
  bool handler_current_ = false;
  QLineEdit* edtUser_;
  QLineEdit* edtPassword_;
  QLineEdit* edtConfirm_;
};

}  // namespace vorelin
