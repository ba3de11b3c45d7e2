// The login server the trainer brings along: started from the program's folder only for this
// machine, on a free port when the configured one is taken, usable by the login link, and
// gone with its owner, also when the owner is killed.
#include <QProcess>
#include <QTest>

#include <chrono>
#include <filesystem>

#include "app/local_login_server.h"
#include "net/login_link.h"
#include "net/login_replies.h"
#include "net/server_process.h"
#include "net/socket_util.h"
#include "net/temp_folder.h"

namespace vorelin {
namespace {

namespace fs = std::filesystem;

// A port nobody listens on right now.
int FreePort() {
  // Port 0 lets the system choose a port; only its number is kept and the returned listener is not
  // held.
  int port = 0;
  std::string error;
  ListenTcp("127.0.0.1", 0, port, error);
  return port;
}

// True when a TCP connection to the port on this machine opens.
bool Accepts(int port) { return ConnectTcp("127.0.0.1", port, 300).IsOpen(); }

// Sends one message on a fresh link and waits for the reply's code; -1 when none came.
int Exchange(int port, const ServerMessage& message) {
  LoginLink link(LoginServerAddress{"127.0.0.1", "127.0.0.1", port});
  int code = -1;
  // The handler records the first reply's code, which also ends the loop below.
  link.SetReplyHandler([&](const ServerMessage& reply) { code = reply.code; });
  if (!link.Open()) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool sent = false;
  // The loop ends on a reply, after five seconds, or once Poll() returns false; the message goes
  // out once, only after the link reports it is connected.
  while (code < 0 && std::chrono::steady_clock::now() < deadline && link.Poll(20)) {
    if (!sent && link.IsConnected()) sent = link.Send(message);
  }
  return code;
}

}  // namespace

class LocalLoginServerTest : public QObject {
  Q_OBJECT

 private slots:
  void startsTheBundledServerWhenNothingAnswersAndEndsIt();
  void aServerAlreadyOnThePortIsNotTakenForTheBundledOne();
  void endsWhenItsTrainerIsKilled();
  void startsNothingForAnotherMachine();
  void reportsAMissingProgram();
  void reportsAServerThatCannotStart();
};

// The server lives in the inner block, so leaving it must stop the process; the second
// EnsureRunning on the same port has to succeed while the first server is still up.
void LocalLoginServerTest::startsTheBundledServerWhenNothingAnswersAndEndsIt() {
  TempFolder root;
  const int port = FreePort();
  {
    LocalLoginServer server;  // the test program sits beside the server in the build's bin
    std::string error;
    QVERIFY2(server.EnsureRunning("localhost", port, root.Path(), &error), error.c_str());
    QVERIFY(fs::exists(root.Path() / "users.db"));
    QCOMPARE(Exchange(port, RegistrationMessage("新用户", "pw")), kCodeRegistered);
    QCOMPARE(Exchange(port, LoginMessage("新用户", "pw")), kCodeLoginAccepted);
    QVERIFY2(server.EnsureRunning("127.0.0.1", port, root.Path(), &error), error.c_str());
  }
  QVERIFY2(!Accepts(port), "the server ends with its owner");
}

// With another server on the configured port, EnsureRunning starts its own on another port and
// names both in the notice; the foreign server refusing the new user proves the two keep separate
// user stores.
void LocalLoginServerTest::aServerAlreadyOnThePortIsNotTakenForTheBundledOne() {
  TempFolder root, db;
  ServerProcess foreign;  // another data root's server on the configured port
  QVERIFY(foreign.Start("vorelin-login-server", {"--db", (db.Path() / "u.db").string()}));
  LocalLoginServer server;
  std::string error;
  QVERIFY2(server.EnsureRunning("127.0.0.1", foreign.Port(), root.Path(), &error), error.c_str());
  QVERIFY(server.Port() != foreign.Port());
  QVERIFY(fs::exists(root.Path() / "users.db"));
  const std::string notice = server.Notice();
  QVERIFY2(notice.find(std::to_string(server.Port())) != std::string::npos, notice.c_str());
  QVERIFY2(notice.find(std::to_string(foreign.Port())) != std::string::npos, notice.c_str());

  QCOMPARE(Exchange(server.Port(), RegistrationMessage("本地用户", "pw")), kCodeRegistered);
  QCOMPARE(Exchange(server.Port(), LoginMessage("本地用户", "pw")), kCodeLoginAccepted);
  QCOMPARE(Exchange(foreign.Port(), LoginMessage("本地用户", "pw")), kCodeWrongPassword);
  QVERIFY(foreign.IsRunning());
}

void LocalLoginServerTest::endsWhenItsTrainerIsKilled() {
  TempFolder root;
  QProcess trainer;
  // The helper program prints "port N" once its server is up; mid(5) skips the "port " prefix.
  trainer.start(QString(VORELIN_BIN_DIR) + "/bundled_server_host",
                {QString::number(FreePort()), QString::fromStdString(root.Path().string())});
  QVERIFY(trainer.waitForStarted(3000));
  QVERIFY(QTest::qWaitFor([&] { return trainer.canReadLine() || trainer.waitForReadyRead(50); }, 5000));
  const QString line = QString::fromUtf8(trainer.readLine()).trimmed();
  QVERIFY2(line.startsWith("port "), qPrintable(line + trainer.readAllStandardError()));
  const int port = line.mid(5).toInt();
  QVERIFY(Accepts(port));
  // No destructor runs on a kill, so the port closing afterwards must come from something other
  // than LocalLoginServer's cleanup.
  trainer.kill();  // SIGKILL: no destructor runs
  QVERIFY(trainer.waitForFinished(3000));
  QVERIFY2(QTest::qWaitFor([&] { return !Accepts(port); }, 3000),
           "the bundled server ends with its killed trainer");
}

// For a host other than this machine EnsureRunning still returns true, yet starts no server and
// creates no users.db.
void LocalLoginServerTest::startsNothingForAnotherMachine() {
  TempFolder root;
  const int port = FreePort();
  LocalLoginServer server;
  std::string error;
  QVERIFY(server.EnsureRunning("192.0.2.10", port, root.Path(), &error));
  QVERIFY(!Accepts(port));
  QVERIFY(!fs::exists(root.Path() / "users.db"));
}

void LocalLoginServerTest::reportsAMissingProgram() {
  TempFolder root, empty;
  // The folder given here is where the server program is looked for; an empty folder makes the
  // error name the full path it tried.
  LocalLoginServer server(QString::fromStdString(empty.Path().string()));
  std::string error;
  QVERIFY(!server.EnsureRunning("127.0.0.1", FreePort(), root.Path(), &error));
  QCOMPARE(QString::fromStdString(error),
           QString::fromStdString("找不到登录服务器程序：" +
                                  (empty.Path() / "vorelin-login-server").string()));
}

void LocalLoginServerTest::reportsAServerThatCannotStart() {
  TempFolder root;
  // A data root that does not exist keeps the server from making its user store, so it never
  // listens.
  const fs::path missing = root.Path() / "no such folder";  // the user store cannot be made
  const int port = FreePort();
  LocalLoginServer server;
  std::string error;
  QVERIFY(!server.EnsureRunning("127.0.0.1", port, missing, &error));
  const std::string expected = "登录服务器未能在端口 " + std::to_string(port) + " 上启动";
  // rfind with position 0 checks only for a prefix, since the error may carry more text after the
  // port.
  QVERIFY2(error.rfind(expected, 0) == 0, error.c_str());
  QVERIFY(!Accepts(port));
}

}  // namespace vorelin

QTEST_MAIN(vorelin::LocalLoginServerTest)
#include "local_login_server_test.moc"
