/*
 * The login dialog. The constructor builds the form and fills the name, password and remember box
 * from the config file. On the first programmatic show, FormShow lists the journal's users,
 * installs this dialog's reply handlers on the shared link and opens it. A login click sends the
 * name and password and disables the button until a reply or a link failure comes back. Each reply
 * is either ignored, accepted (the name becomes the session user and the dialog ends Accepted) or
 * refused (the fields are cleared).
 */
#include "app/login_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/add_user_dialog.h"
#include "app/dialog_buttons.h"
#include "app/login_banner.h"
#include "practice/config_file.h"
#include "practice/journal_store.h"
#include "practice/settings.h"

namespace vorelin {
namespace {

// Right-aligned so each caption sits against its field in the grid's first column.
QLabel* NewLabel(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

TFrmLogin::TFrmLogin(std::filesystem::path root, QtLoginLink& link, MessageSink& messages,
                     QWidget* parent)
    : QDialog(parent), root_(std::move(root)), link_(link), messages_(messages) {
  setObjectName("FrmLogin");
  setWindowTitle(QString::fromUtf8("登录"));

  auto* body = new QWidget(this);
  edtname_ = new QComboBox(body);
  edtname_->setObjectName("edtname");
  edtname_->setEditable(true);
  // Names typed into the box are not added to its list; the list holds only users read from the
  // journal.
  edtname_->setInsertPolicy(QComboBox::NoInsert);
  edtname_->setMinimumWidth(220);
  edtPass_ = new QLineEdit(body);
  edtPass_->setObjectName("edtPass");
  edtPass_->setEchoMode(QLineEdit::Password);
  edtPass_->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");  // '*'
  ckname_ = new QCheckBox(QString::fromUtf8("记住密码"), body);
  ckname_->setObjectName("ckname");

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(10);
  grid->addWidget(NewLabel("用户名：", body), 0, 0);
  grid->addWidget(edtname_, 0, 1);
  grid->addWidget(NewLabel("密码：", body), 1, 0);
  grid->addWidget(edtPass_, 1, 1);
  grid->addWidget(ckname_, 2, 1);
  grid->setColumnStretch(1, 1);

  btnLogin_ = NewDialogButton("btnLogin", "登录", body);
  QPushButton* btnClose = NewDialogButton("btnClose", "退出", body);
  QPushButton* btnAddUser = NewDialogButton("btnAddUser", "免费注册", body);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnAddUser);
  buttons->addStretch();
  buttons->addWidget(btnLogin_);
  buttons->addWidget(btnClose);

  auto* body_layout = new QVBoxLayout(body);
  body_layout->setContentsMargins(48, 20, 48, 18);
  body_layout->addLayout(grid);
  body_layout->addSpacing(8);
  body_layout->addLayout(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new LoginBanner(this));
  layout->addWidget(body);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnLogin_, &QPushButton::clicked, this, &TFrmLogin::btnLoginClick);
  connect(edtPass_, &QLineEdit::returnPressed, this, &TFrmLogin::btnLoginClick);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnAddUser, &QPushButton::clicked, this, &TFrmLogin::btnAddUserClick);
  connect(ckname_, &QCheckBox::clicked, this, &TFrmLogin::cknameClick);

  const std::filesystem::path config = root_ / kConfigFileName;
  IniFile ini;
  // A config file that cannot be read is reported, but the dialog still opens with whatever
  // ReadSystemSettings makes of the empty ini.
  if (!ini.Load(config)) messages_.Show(kUnreadableSettingsMessage + config.string());
  const SystemSettings settings = ReadSystemSettings(ini);
  edtname_->setEditText(QString::fromStdString(settings.UserName));
  edtPass_->setText(QString::fromStdString(settings.Password));
  ckname_->setChecked(settings.RememberPassword);
}

void TFrmLogin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormShow runs once, on the first show the program asks for; shows sent by the window system
  // (such as restoring from minimised) are passed over.
  if (shown_ || event->spontaneous()) return;
  shown_ = true;
  FormShow();
}

void TFrmLogin::FormShow() {
  // A new file has no users, so creating it first and then listing covers both cases.
  const JournalStore journal(root_);
  std::vector<std::string> names;
  std::string error;
  if (journal.CreateIfMissing(error) && journal.UserNames(names, error)) {
    // addItem on an empty editable combo makes the first name current and replaces the edit text,
    // so the remembered name is saved here and put back afterwards.
    const QString typed = edtname_->currentText();
    for (const std::string& name : names) edtname_->addItem(QString::fromStdString(name));
    edtname_->setEditText(typed);
  } else {
    // Either step can fail; the message is shown, but the handlers are still installed and the
    // link still opened, so logging in remains possible.
    messages_.Show(error);
  }
  // Installed before Open, so that any reply arriving once the link is open already reaches this
  // dialog.
  MakeLoginHandlerCurrent();
  link_.Open();
}

void TFrmLogin::btnLoginClick() {
  if (!btnLogin_->isEnabled()) return;  // Enter while a login is on its way
  // Re-installed before every request, so the answer reaches this dialog whatever has been set on
  // the shared link since it was shown.
  MakeLoginHandlerCurrent();
  btnLogin_->setEnabled(false);
  link_.Request(LoginMessage(edtname_->currentText().toStdString(), edtPass_->text().toStdString()));
}

void TFrmLogin::btnAddUserClick() {
  // Modal and on the stack; its connection to this dialog goes away with it when exec returns.
  TFrmAdd dialog(link_, messages_, this);
  connect(&dialog, &TFrmAdd::registered, this, [this](const QString& name) {
    edtname_->setEditText(name);
    edtPass_->clear();
    // The window manager need not hand the focus back when the user dialog goes away.
    activateWindow();
    edtPass_->setFocus();
  });
  dialog.exec();
}

void TFrmLogin::cknameClick() {
  const std::string name = edtname_->currentText().toStdString();
  const std::string password = edtPass_->text().toStdString();
  const bool remember = ckname_->isChecked();
  UpdateConfigFile(
      root_,
      [&](IniFile& ini, std::string* error) { return WriteLoginChoice(ini, name, password, remember, error); },
      messages_);
}

// The handlers hold a QPointer, not this: after the dialog is destroyed the pointer reads null and
// a late reply or failure is dropped.
void TFrmLogin::MakeLoginHandlerCurrent() {
  const QPointer<TFrmLogin> self(this);
  link_.SetReplyHandler(
      [self](const ServerMessage& reply) {
        if (self) self->OnLoginReply(reply);
      },
      [self](LoginLinkFailure failure) {
        if (self) self->OnLoginFailure(failure);
      });
}

void TFrmLogin::OnLoginFailure(LoginLinkFailure failure) {
  messages_.Show(LoginLinkFailureText(failure));
  // The button comes back so the user can try again after the failure message.
  btnLogin_->setEnabled(true);
}

void TFrmLogin::OnLoginReply(const ServerMessage& reply) {
  const LoginReplyAction action = DecideLoginReply(reply, kDefaultAdminContact);
  switch (action.kind) {
    case LoginReplyAction::Kind::kIgnore:
      return;
    case LoginReplyAction::Kind::kAccept:
      // accept() comes before the message, so the dialog is closed by the time the welcome text
      // appears.
      if (!user_.Set(edtname_->currentText().toStdString())) return;  // already logged in
      accept();
      messages_.Show(action.message);
      return;
    case LoginReplyAction::Kind::kRefuse:
      // On refusal both fields are emptied and the focus goes to the name, ready for a fresh
      // attempt.
      messages_.Show(action.message);
      edtname_->clearEditText();
      edtPass_->clear();
      edtname_->setFocus();
      btnLogin_->setEnabled(true);
      return;
  }
}

}  // namespace vorelin
