/*
 * Registers a new user over the login link from a three-field form shown in a single tab.
 * showEvent saves whichever reply and failure handlers the link had and installs the dialog's own,
 * and hideEvent puts the saved pair back. btnRegisterClick checks the input with CheckRegistration
 * before anything is sent, and remembers the name it sent. OnReply turns each server reply into
 * text and, on the registered code, accepts the dialog and emits registered with that name.
 */
#include "app/add_user_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/dialog_buttons.h"
#include "net/login_replies.h"

namespace vorelin {
namespace {

// Builds one of the three input boxes under the given object name; password boxes mask what is
// typed.
QLineEdit* NewBox(const char* name, bool password, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  if (password) box->setEchoMode(QLineEdit::Password);
  box->setMinimumWidth(200);
  return box;
}

// Gives a box's text as std::string, the form the registration check and message builder take.
std::string Text(const QLineEdit* box) { return box->text().toStdString(); }

}  // namespace

TFrmAdd::TFrmAdd(QtLoginLink& link, MessageSink& messages, QWidget* parent)
    : QDialog(parent), link_(link), messages_(messages) {
  setObjectName("FrmAdd");
  setWindowTitle(QString::fromUtf8("帐号管理"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  auto* page = new QWidget;
  edtUser_ = NewBox("edtUser", false, page);
  edtPassword_ = NewBox("edtPassword", true, page);
  edtConfirm_ = NewBox("edtConfirm", true, page);
  auto* form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setHorizontalSpacing(12);
  form->setVerticalSpacing(10);
  form->addRow(QString::fromUtf8("用户名"), edtUser_);
  form->addRow(QString::fromUtf8("密码"), edtPassword_);
  form->addRow(QString::fromUtf8("确认密码"), edtConfirm_);

  QPushButton* btnRegister = NewDialogButton("btnRegister", "注册", page);
  QPushButton* btnReset = NewDialogButton("btnReset", "重填", page);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnRegister);
  buttons->addWidget(btnReset);

  auto* page_layout = new QVBoxLayout(page);
  page_layout->setContentsMargins(18, 18, 18, 14);
  page_layout->addLayout(form);
  page_layout->addSpacing(6);
  page_layout->addLayout(buttons);

  auto* tabs = new QTabWidget(this);
  tabs->addTab(page, QString::fromUtf8("注册账号"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addWidget(tabs);

  connect(btnRegister, &QPushButton::clicked, this, &TFrmAdd::btnRegisterClick);
  connect(btnReset, &QPushButton::clicked, this, &TFrmAdd::btnResetClick);
}

void TFrmAdd::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;  // restored from minimised: still ours
  // Saves the link's handlers only on the first show since the last hide: a second show would
  // otherwise save this dialog's own handlers and hand those back on hide.
  if (!handler_current_) {
    previous_handler_ = link_.ReplyHandler();
    previous_failure_handler_ = link_.FailureHandler();
  }
  handler_current_ = true;
  // The link keeps these lambdas; the QPointer becomes null once the dialog is destroyed, so a
  // reply or failure arriving afterwards is dropped instead of reaching a deleted object.
  const QPointer<TFrmAdd> self(this);
  link_.SetReplyHandler(
      [self](const ServerMessage& reply) {
        if (self) self->OnReply(reply);
      },
      [self](LoginLinkFailure failure) {
        if (self) self->messages_.Show(LoginLinkFailureText(failure));
      });
}

void TFrmAdd::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Spontaneous hides (minimising) and hides without a matching show leave the handlers alone, so
  // the saved pair is restored once per show.
  if (event->spontaneous() || !handler_current_) return;
  handler_current_ = false;
  link_.SetReplyHandler(std::move(previous_handler_), std::move(previous_failure_handler_));
  // Assigning nullptr gives the moved-from members a defined empty state, so the next show's
  // saving step starts from empty slots.
  previous_handler_ = nullptr;
  previous_failure_handler_ = nullptr;
}

void TFrmAdd::btnRegisterClick() {
  const RegistrationCheck check = CheckRegistration(Text(edtUser_), Text(edtPassword_),
                                                    Text(edtConfirm_));
  // A failed check sends nothing; when the check asks for it, both password boxes are emptied so
  // they are retyped together, and the check's message is shown either way.
  if (!check.send) {
    if (check.clear_passwords) {
      edtPassword_->clear();
      edtConfirm_->clear();
    }
    messages_.Show(check.message);
    return;
  }
  // Taken at send time, so registered carries the name that was sent even if the box is edited
  // before the reply comes.
  sent_name_ = edtUser_->text();
  link_.Request(RegistrationMessage(Text(edtUser_), Text(edtPassword_)));
}

void TFrmAdd::btnResetClick() {
  edtUser_->clear();
  edtPassword_->clear();
  edtConfirm_->clear();
  edtUser_->setFocus();
}

void TFrmAdd::OnReply(const ServerMessage& reply) {
  const std::string message = DecideUserDialogReply(reply, kDefaultAdminContact);
  // An empty decision means no message to show, and the dialog is not closed either.
  if (message.empty()) return;
  messages_.Show(message);
  // Only the registered code closes the dialog; other replies show their text and leave the form
  // open for another try.
  if (reply.code != kCodeRegistered) return;
  // accept() hides the dialog, so hideEvent restores the previous handlers before registered is
  // emitted.
  accept();
  emit registered(sent_name_);
}

}  // namespace vorelin
