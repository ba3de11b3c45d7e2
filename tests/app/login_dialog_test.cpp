// The login dialog against the reference login server: registering through the user dialog,
// logging in (button and Enter), refusals, a server that is gone, a link that drops while a
// login is on its way, the remembered choice in config.ini and the users listed from log.mt3.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/add_user_dialog.h"
#include "app/login_dialog.h"
#include "app/qt_login_link.h"
#include "app/qt_message_sink.h"
#include "net/server_process.h"
#include "net/socket_util.h"
#include "net/temp_folder.h"
#include "practice/journal_store.h"
#include "practice/password_scramble.h"
#include "practice/settings.h"
#include "support/recording_messages.h"

namespace vorelin {
namespace {

namespace fs = std::filesystem;
using testing::RecordingMessages;

// Converts the UTF-8 std::string texts the dialogs report so QCOMPARE can print them on failure.
QString Q(const std::string& text) { return QString::fromStdString(text); }

QStringList Q(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& t : texts) list << Q(t);
  return list;
}

// Binary mode keeps the "\r\n" line ends exactly as each test writes them.
void WriteConfig(const fs::path& root, const std::string& text) {
  std::ofstream(root / kConfigFileName, std::ios::binary) << text;
}

// One login dialog on its own data root and link, as the program creates it.
struct LoginWindow {
  // Members are built in declaration order, so root, messages and link already exist when dialog
  // is given references to them; the ten-second reply time-out is shortened only by the
  // silent-server test.
  LoginWindow(int port, fs::path root_folder,
              std::chrono::milliseconds reply_timeout = std::chrono::seconds(10))
      : root(std::move(root_folder)),
        link(LoginServerAddress{"127.0.0.1", "127.0.0.1", port, reply_timeout}),
        dialog(root, link, messages) {}

  template <typename T>
  T* Child(const char* name) {
    return dialog.findChild<T*>(name);
  }
  QComboBox* Name() { return Child<QComboBox>("edtname"); }
  QLineEdit* Password() { return Child<QLineEdit>("edtPass"); }
  QPushButton* Login() { return Child<QPushButton>("btnLogin"); }

  // Shows the dialog and waits for the link it opens.
  bool ShowConnected() {
    // The dialog opens its link only when shown, so connected here means show() started it;
    // qWaitFor gives up after its default five seconds.
    dialog.show();
    return QTest::qWaitFor([&] { return link.IsConnected(); });
  }
  // Both boxes are emptied first so that text left by an earlier step is not appended to; the name
  // goes into the editable combo box's line edit.
  void Type(const QString& name, const QString& password) {
    Name()->clearEditText();
    Password()->clear();
    QTest::keyClicks(Name()->lineEdit(), name);
    QTest::keyClicks(Password(), password);
  }
  bool WaitForAccepted() {
    return QTest::qWaitFor([&] { return dialog.result() == QDialog::Accepted; });
  }
  bool WaitForMessages(size_t count) {
    return QTest::qWaitFor([&] { return messages.shown.size() >= count; });
  }

  // Declared before dialog so that it outlives it; the order of these four members is what the
  // constructor relies on.
  fs::path root;
  RecordingMessages messages;
  QtLoginLink link;
  TFrmLogin dialog;
};

}  // namespace

// Most slots share one login server over the user store seeded in initTestCase; slots that need a
// stopped, idle-closing or silent server make their own.
class LoginDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void controlsCarryTheirNamesAndTexts();
  void registersThroughTheUserDialogThenLogsIn();
  void rememberedUserLogsInAndIsWelcomedAfterTheDialogCloses();
  void wrongPasswordEmptiesBothBoxesAndEnablesLoginAgain();
  void onlyEnterInThePasswordBoxLogsInAndOnlyOnce();
  void lockedUserIsRefused();
  void stoppedServerIsReportedAndLoginEnabledAgain();
  void linkDroppedWhileLoggingInIsReportedAndEnablesLoginAgain();
  void silentServerTimesOutWithAMessageAndTheButtonBack();
  void firstLoginAndRegistrationAfterAnIdleCloseSucceed();
  void registrationReplyBoxIsAboveItsDialogWhichThenClosesWithTheNewName();
  void addUserOpensTheUserDialogAndLoginWorksAfterIt();
  void rememberPasswordWritesTheLoginChoice();
  void rememberPasswordReportsAnUnsavedFile();
  void shownListsTheJournalUsersKeepingTheRememberedName();
  void shownCreatesTheJournalOnFirstUse();

 private:
  // Declared before server_, so the store's folder is removed only after the server process is
  // gone.
  TempFolder users_;
  ServerProcess server_;
};

// The users are added and one of them locked by separate runs of the server program, each of which
// must exit with 0, before the shared server starts on that store.
void LoginDialogTest::initTestCase() {
  const std::string db = (users_.Path() / "users.db").string();
  QCOMPARE(RunProgram("vorelin-login-server", {"--db", db, "--add-user", "张三", "密码1"}), 0);
  QCOMPARE(RunProgram("vorelin-login-server", {"--db", db, "--add-user", "zhao", "pw"}), 0);
  QCOMPARE(RunProgram("vorelin-login-server", {"--db", db, "--add-user", "locked", "pw"}), 0);
  QCOMPARE(RunProgram("vorelin-login-server", {"--db", db, "--lock", "locked"}), 0);
  QVERIFY(server_.Start("vorelin-login-server", {"--db", db}));
}

void LoginDialogTest::controlsCarryTheirNamesAndTexts() {
  TempFolder root;
  LoginWindow w(server_.Port(), root.Path());
  QCOMPARE(w.dialog.windowTitle(), QString("登录"));
  QVERIFY(w.Name() && w.Name()->isEditable());
  QVERIFY(w.Password());
  QCOMPARE(w.Password()->echoMode(), QLineEdit::Password);
  QCOMPARE(w.Child<QCheckBox>("ckname")->text(), QString("记住密码"));
  QCOMPARE(w.Login()->text(), QString("登录"));
  QCOMPARE(w.Child<QPushButton>("btnClose")->text(), QString("退出"));
  QCOMPARE(w.Child<QPushButton>("btnAddUser")->text(), QString("免费注册"));
  // The dialog has not been shown yet, so its link must still be closed.
  QVERIFY(!w.link.IsConnected());  // the link waits for the dialog to be shown
}

void LoginDialogTest::registersThroughTheUserDialogThenLogsIn() {
  TempFolder root;
  LoginWindow w(server_.Port(), root.Path());
  QVERIFY(w.ShowConnected());
  {
    TFrmAdd add(w.link, w.messages);
    add.show();
    QTest::keyClicks(add.findChild<QLineEdit*>("edtUser"), "wang");
    QTest::keyClicks(add.findChild<QLineEdit*>("edtPassword"), "pw2");
    QTest::keyClicks(add.findChild<QLineEdit*>("edtConfirm"), "pw2");
    add.findChild<QPushButton*>("btnRegister")->click();
    QVERIFY(w.WaitForMessages(1));
    QVERIFY2(!add.isVisible(), "a registration done closes the user dialog");
  }
  {
    TFrmAdd again(w.link, w.messages);
    again.show();
    QTest::keyClicks(again.findChild<QLineEdit*>("edtUser"), "wang");
    QTest::keyClicks(again.findChild<QLineEdit*>("edtPassword"), "other");
    QTest::keyClicks(again.findChild<QLineEdit*>("edtConfirm"), "other");
    again.findChild<QPushButton*>("btnRegister")->click();
    QVERIFY(w.WaitForMessages(2));
    QCOMPARE(Q(w.messages.shown), QStringList({"注册成功！", "此用户名已注册，请重新注册！"}));
    QVERIFY(again.isVisible());
  }
  w.Type("wang", "pw2");
  w.Login()->click();
  QVERIFY(w.WaitForAccepted());
  QCOMPARE(Q(w.dialog.User().Name()), QString("wang"));
}

void LoginDialogTest::rememberedUserLogsInAndIsWelcomedAfterTheDialogCloses() {
  TempFolder root;
  // The password is stored scrambled, and the dialog must show it unscrambled as "密码1" with the
  // check box ticked.
  WriteConfig(root.Path(), "[系统设置]\r\n名称=张三\r\n密码=" + ScramblePassword("密码1") +
                               "\r\n记住密码=1\r\n");
  LoginWindow w(server_.Port(), root.Path());
  QCOMPARE(w.Name()->currentText(), QString("张三"));
  QCOMPARE(w.Password()->text(), QString("密码1"));
  QVERIFY(w.Child<QCheckBox>("ckname")->isChecked());

  bool visible_at_welcome = true;
  // The sink's hook notes whether the dialog is still visible at the moment the welcome is shown.
  w.messages.on_show = [&](const std::string&) { visible_at_welcome = w.dialog.isVisible(); };
  QVERIFY(w.ShowConnected());
  QVERIFY(!w.dialog.User().IsSet());
  w.Login()->click();
  QVERIFY(w.WaitForMessages(1));
  QCOMPARE(w.dialog.result(), int(QDialog::Accepted));
  QVERIFY(w.dialog.User().IsSet());
  QCOMPARE(Q(w.dialog.User().Name()), QString("张三"));
  QCOMPARE(Q(w.messages.shown), QStringList({"欢迎使用Vorelin训练系统，张三！"}));
  QVERIFY2(!visible_at_welcome, "the welcome comes after the dialog has closed");
}

void LoginDialogTest::wrongPasswordEmptiesBothBoxesAndEnablesLoginAgain() {
  TempFolder root;
  LoginWindow w(server_.Port(), root.Path());
  QVERIFY(w.ShowConnected());
  w.dialog.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.dialog));
  w.Type("zhao", "wrong");
  // Focus is put elsewhere first, so the name box having focus afterwards proves the refusal moved
  // it back.
  w.Child<QPushButton>("btnAddUser")->setFocus();
  w.Login()->click();
  // The button is checked right after the click, while the reply is still on its way.
  QVERIFY2(!w.Login()->isEnabled(), "no second login while one is on its way");
  QVERIFY(w.WaitForMessages(1));
  QCOMPARE(Q(w.messages.shown), QStringList({"用户名或密码错误，重试！"}));
  QCOMPARE(w.Name()->currentText(), QString());
  QCOMPARE(w.Password()->text(), QString());
  QVERIFY(w.Login()->isEnabled());
  QVERIFY(w.Name()->hasFocus());
  QVERIFY(w.dialog.isVisible());
  QVERIFY(!w.dialog.User().IsSet());
}

void LoginDialogTest::onlyEnterInThePasswordBoxLogsInAndOnlyOnce() {
  TempFolder root;
  LoginWindow w(server_.Port(), root.Path());
  QVERIFY(w.ShowConnected());
  w.Type("zhao", "pw");
  // Enter in the user box must send nothing; 300 ms gives a wrongly sent login time to be
  // answered.
  QTest::keyClick(w.Name()->lineEdit(), Qt::Key_Return);
  QTest::qWait(300);
  QVERIFY2(w.dialog.result() != QDialog::Accepted, "Enter in the user box logs nobody in");
  QVERIFY(w.messages.shown.empty());

  w.Type("zhao", "wrong");
  QTest::keyClick(w.Password(), Qt::Key_Return);
  QVERIFY(w.WaitForMessages(1));
  QTest::qWait(300);  // time for a second answer, had two logins gone out
  QCOMPARE(Q(w.messages.shown), QStringList({"用户名或密码错误，重试！"}));

  w.Type("zhao", "pw");
  // Keypad Enter logs in just as Return does.
  QTest::keyClick(w.Password(), Qt::Key_Enter);
  QVERIFY(w.WaitForAccepted());
  QCOMPARE(Q(w.dialog.User().Name()), QString("zhao"));
}

void LoginDialogTest::lockedUserIsRefused() {
  TempFolder root;
  LoginWindow w(server_.Port(), root.Path());
  QVERIFY(w.ShowConnected());
  w.Type("locked", "pw");
  w.Login()->click();
  QVERIFY(w.WaitForMessages(1));
  // The refusal text is built from the default admin contact, and the name box is emptied as after
  // a wrong password.
  QCOMPARE(Q(w.messages.Last()), Q(LockedUserText(kDefaultAdminContact)));
  QCOMPARE(w.Name()->currentText(), QString());
  QVERIFY(w.Login()->isEnabled());
}

void LoginDialogTest::stoppedServerIsReportedAndLoginEnabledAgain() {
  TempFolder root;
  TempFolder db;
  ServerProcess own;
  QVERIFY(own.Start("vorelin-login-server", {"--db", (db.Path() / "u.db").string()}));
  LoginWindow w(own.Port(), root.Path());
  QVERIFY(w.ShowConnected());
  // Killing the server closes the link, yet the user hears of it only on the next login attempt.
  own.Kill();
  QVERIFY(QTest::qWaitFor([&] { return !w.link.IsConnected(); }));
  QVERIFY(w.messages.shown.empty());  // a closed link alone is no news for the user

  w.Type("zhao", "pw");
  w.Login()->click();
  QVERIFY(w.WaitForMessages(1));
  QCOMPARE(Q(w.messages.shown), QStringList({"服务器未连接！"}));
  QVERIFY(w.Login()->isEnabled());
  QVERIFY(!w.dialog.User().IsSet());
}

void LoginDialogTest::linkDroppedWhileLoggingInIsReportedAndEnablesLoginAgain() {
  TempFolder root;
  int port = 0;
  std::string error;
  SocketFd listener = ListenTcp("127.0.0.1", 0, port, error);
  QVERIFY2(listener.IsOpen(), error.c_str());
  LoginWindow w(port, root.Path());
  // The connection is queued by the listener but never accepted, so the link counts as connected
  // with nothing to answer it.
  QVERIFY(w.ShowConnected());  // waiting in the listener's queue, never answered
  w.Type("zhao", "pw");
  w.Login()->click();
  QVERIFY(!w.Login()->isEnabled());
  listener.Reset();  // the queued connection is reset, and the port refuses the retry
  QVERIFY(QTest::qWaitFor([&] { return w.Login()->isEnabled(); }));
  QVERIFY(!w.link.IsConnected());
  QCOMPARE(Q(w.messages.shown), QStringList({"服务器未连接！"}));
}

void LoginDialogTest::silentServerTimesOutWithAMessageAndTheButtonBack() {
  TempFolder root;
  int port = 0;
  std::string error;
  SocketFd listener = ListenTcp("127.0.0.1", 0, port, error);  // accepts, never answers
  QVERIFY2(listener.IsOpen(), error.c_str());
  // With a 500 ms reply time-out no message may come at 300 ms, and the time-out message must
  // follow; a socket handle of -1 shows the link was closed.
  LoginWindow w(port, root.Path(), std::chrono::milliseconds(500));
  QVERIFY(w.ShowConnected());
  w.Type("zhao", "pw");
  w.Login()->click();
  QVERIFY(!w.Login()->isEnabled());
  QTest::qWait(300);
  QVERIFY2(w.messages.shown.empty(), "not before the time-out");
  QVERIFY(w.WaitForMessages(1));
  QCOMPARE(Q(w.messages.shown), QStringList({"服务器没有应答，请稍后再试！"}));
  QVERIFY(w.Login()->isEnabled());
  QCOMPARE(w.link.Link().SocketHandle(), -1);
}

void LoginDialogTest::firstLoginAndRegistrationAfterAnIdleCloseSucceed() {
  TempFolder root;
  TempFolder db;
  const std::string users = (db.Path() / "u.db").string();
  QCOMPARE(RunProgram("vorelin-login-server", {"--db", users, "--add-user", "zhao", "pw"}), 0);
  ServerProcess quick;
  // An idle time-out of one second lets the server drop the link before both the registration and
  // the login, so each must reopen it.
  QVERIFY(quick.Start("vorelin-login-server", {"--db", users, "--idle-timeout", "1"}));
  LoginWindow w(quick.Port(), root.Path());
  QVERIFY(w.ShowConnected());

  {
    TFrmAdd add(w.link, w.messages, &w.dialog);
    add.show();
    // The registration is typed only after the idle link has been closed.
    QVERIFY(QTest::qWaitFor([&] { return !w.link.IsConnected(); }, 3000));  // closed when idle
    QTest::keyClicks(add.findChild<QLineEdit*>("edtUser"), "qian");
    QTest::keyClicks(add.findChild<QLineEdit*>("edtPassword"), "pw3");
    QTest::keyClicks(add.findChild<QLineEdit*>("edtConfirm"), "pw3");
    add.findChild<QPushButton*>("btnRegister")->click();
    QVERIFY(w.WaitForMessages(1));
    QCOMPARE(Q(w.messages.shown), QStringList({"注册成功！"}));
  }
  // The link is waited on to close again so that the login also starts from a dropped link.
  QVERIFY(QTest::qWaitFor([&] { return !w.link.IsConnected(); }, 3000));
  w.Type("zhao", "pw");
  w.Login()->click();
  QVERIFY(w.WaitForAccepted());
  QCOMPARE(Q(w.messages.shown), QStringList({"注册成功！", "欢迎使用Vorelin训练系统，zhao！"}));
}

void LoginDialogTest::registrationReplyBoxIsAboveItsDialogWhichThenClosesWithTheNewName() {
  TempFolder root;
  // Real message boxes are used here, so their parent widget can be checked.
  QtMessageSink boxes;  // real message boxes, as the program shows them
  QtLoginLink link(LoginServerAddress{"127.0.0.1", "127.0.0.1", server_.Port()});
  TFrmLogin dialog(root.Path(), link, boxes);
  dialog.show();
  QVERIFY(QTest::qWaitFor([&] { return link.IsConnected(); }));

  QString box_text;
  QWidget* box_parent = nullptr;
  TFrmAdd* registration = nullptr;
  QTimer driver;
  // Every 20 ms the timer looks at the active modal: a message box is recorded and accepted, and
  // the registration dialog is filled and sent only the first time it shows.
  connect(&driver, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      box_text = box->text();
      box_parent = box->parentWidget();
      box->accept();
    } else if (auto* add = qobject_cast<TFrmAdd*>(modal); add && registration == nullptr) {
      registration = add;
      QTest::keyClicks(add->findChild<QLineEdit*>("edtUser"), "sun");
      QTest::keyClicks(add->findChild<QLineEdit*>("edtPassword"), "pw4");
      QTest::keyClicks(add->findChild<QLineEdit*>("edtConfirm"), "pw4");
      add->findChild<QPushButton*>("btnRegister")->click();
    }
  });
  driver.start(20);
  // After ten seconds any modal other than the login dialog is closed, so a driver that fails
  // cannot block click() for good.
  QTimer::singleShot(10000, [&] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &dialog) modal->close();
  });
  // click() returns only after the registration dialog has closed, so everything checked below has
  // already happened.
  dialog.findChild<QPushButton*>("btnAddUser")->click();  // returns when the dialog has closed
  driver.stop();
  QCOMPARE(box_text, QString("注册成功！"));
  QVERIFY(registration != nullptr);
  QVERIFY2(box_parent == registration, "the reply box belongs to the registration dialog");
  // A successful registration puts the new name into the login dialog and leaves its password box
  // empty.
  QCOMPARE(dialog.findChild<QComboBox*>("edtname")->currentText(), QString("sun"));
  QVERIFY(dialog.findChild<QLineEdit*>("edtPass")->text().isEmpty());
}

void LoginDialogTest::addUserOpensTheUserDialogAndLoginWorksAfterIt() {
  TempFolder root;
  LoginWindow w(server_.Port(), root.Path());
  QVERIFY(w.ShowConnected());
  QString opened;
  QTimer closer;
  // Whatever modal opens over the login dialog has its title recorded and is closed at once.
  connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &w.dialog) {
      opened = modal->windowTitle();
      modal->close();
    }
  });
  closer.start(20);
  w.Child<QPushButton>("btnAddUser")->click();  // returns once the timer has closed it
  closer.stop();
  QCOMPARE(opened, QString("帐号管理"));

  // The user dialog ignores an accepted login; the login dialog's handler must be back.
  w.Type("zhao", "pw");
  w.Login()->click();
  QVERIFY(w.WaitForAccepted());
  QCOMPARE(Q(w.dialog.User().Name()), QString("zhao"));
}

void LoginDialogTest::rememberPasswordWritesTheLoginChoice() {
  TempFolder root;
  // A section of its own in config.ini must survive each write of the login choice.
  WriteConfig(root.Path(), "[甲]\r\n周期=1\r\n");
  LoginWindow w(server_.Port(), root.Path());
  w.Type("li", "pw9");
  auto* remember = w.Child<QCheckBox>("ckname");
  // Ticking saves the typed name, the scrambled password and 1; unticking keeps the name, empties
  // the password and writes 0.
  remember->click();
  IniFile ini;
  QVERIFY(ini.Load(root.Path() / kConfigFileName));
  QCOMPARE(Q(ini.ReadString(kSystemSection, "名称", "")), QString("li"));
  QCOMPARE(Q(ini.ReadString(kSystemSection, "密码", "")), Q(ScramblePassword("pw9")));
  QCOMPARE(Q(ini.ReadString(kSystemSection, "记住密码", "")), QString("1"));
  QCOMPARE(ini.ReadInteger("甲", "周期", 0), 1);

  remember->click();
  QVERIFY(ini.Load(root.Path() / kConfigFileName));
  QCOMPARE(Q(ini.ReadString(kSystemSection, "名称", "")), QString("li"));
  QCOMPARE(Q(ini.ReadString(kSystemSection, "密码", "x")), QString());
  QCOMPARE(Q(ini.ReadString(kSystemSection, "记住密码", "")), QString("0"));
  QVERIFY(w.messages.shown.empty());
}

void LoginDialogTest::rememberPasswordReportsAnUnsavedFile() {
  TempFolder root;
  const fs::path missing = root.Path() / "no such folder";
  // The data root does not exist, so the save fails and the message names config.ini under it,
  // followed by the reason in brackets.
  LoginWindow w(server_.Port(), missing);
  w.Child<QCheckBox>("ckname")->click();
  QCOMPARE(w.messages.shown.size(), size_t{1});
  QVERIFY(Q(w.messages.shown[0]).startsWith(Q("设置保存失败：" + (missing / "config.ini").string() + "（")));
}

void LoginDialogTest::shownListsTheJournalUsersKeepingTheRememberedName() {
  TempFolder root;
  const JournalStore journal(root.Path());
  std::string error;
  TGpAcount account;
  Tstock base;
  QVERIFY2(journal.CreateIfMissing(error), error.c_str());
  // Two users are saved in the journal, and config.ini remembers the second as the last name.
  QVERIFY2(journal.SaveAccount("甲", account, base, error), error.c_str());
  QVERIFY2(journal.SaveAccount("乙", account, base, error), error.c_str());
  WriteConfig(root.Path(), "[系统设置]\r\n名称=乙\r\n");
  LoginWindow w(server_.Port(), root.Path());
  // The name list is filled only when shown, in journal order, with the remembered name kept as
  // current.
  QCOMPARE(w.Name()->count(), 0);  // the list is filled when shown
  w.dialog.show();
  QStringList listed;
  for (int i = 0; i < w.Name()->count(); ++i) listed << w.Name()->itemText(i);
  QCOMPARE(listed, QStringList({"甲", "乙"}));
  QCOMPARE(w.Name()->currentText(), QString("乙"));
  w.dialog.hide();
  // A second show must not add the journal users again.
  w.dialog.show();  // shown again: the list is not filled twice
  QCOMPARE(w.Name()->count(), 2);
  QVERIFY(w.messages.shown.empty());
}

void LoginDialogTest::shownCreatesTheJournalOnFirstUse() {
  TempFolder root;
  LoginWindow w(server_.Port(), root.Path());
  QVERIFY(!fs::exists(root.Path() / kJournalFileName));
  // The first show creates an empty journal, so no names are listed and no message is shown.
  w.dialog.show();
  QVERIFY(fs::exists(root.Path() / kJournalFileName));
  std::vector<std::string> names;
  std::string error;
  QVERIFY2(JournalStore(root.Path()).UserNames(names, error), error.c_str());
  QVERIFY(names.empty());
  QCOMPARE(w.Name()->count(), 0);
}

}  // namespace vorelin

QTEST_MAIN(vorelin::LoginDialogTest)
#include "login_dialog_test.moc"
