#include "app/local_login_server.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

#include "common/format.h"
#include "common/numbers.h"
#include "net/socket_util.h"

namespace vorelin {
namespace {

// The server listens on IPv4 loopback, whichever loopback name the settings use.
constexpr const char* kLoopback = "127.0.0.1";
constexpr int kProbeMs = 300;
constexpr int kStartMs = 3000;
// What the server prints once it listens, followed by the port.
constexpr const char* kListeningPrefix = "listening on 127.0.0.1:";

bool Answers(int port, int timeout_ms) { return ConnectTcp(kLoopback, port, timeout_ms).IsOpen(); }

}  // namespace

LocalLoginServer::LocalLoginServer(QString program_folder)
    : program_folder_(program_folder.isEmpty() ? QCoreApplication::applicationDirPath()
                                               : std::move(program_folder)) {}

LocalLoginServer::~LocalLoginServer() { Stop(); }

bool LocalLoginServer::EnsureRunning(const std::string& host, int port,
                                     const std::filesystem::path& root, std::string* error) {
  notice_.clear();
  if (!IsLoopbackHost(host)) {
    port_ = port;
    return true;
  }
  if (process_ && process_->state() == QProcess::Running && root == root_ && Answers(port_, kProbeMs))
    return true;
  Stop();  // one started earlier that no longer answers, or for another root
  // Whatever answers on the configured port is not known to keep this root's users.
  const bool taken = Answers(port, kProbeMs);
  if (!Start(taken ? 0 : port, root, error)) return false;
  if (port_ != port)
    notice_ = Format("登录服务器端口 %d 已被其他程序占用，本机登录服务器（用户库 %s）改用端口 %d。",
                     port, (root / kLoginUsersFile).string().c_str(), port_);
  return true;
}

bool LocalLoginServer::Start(int port, const std::filesystem::path& root, std::string* error) {
  const QString program = program_folder_ + "/" + kLoginServerProgram;
  if (!QFileInfo(program).isExecutable()) {
    *error = "找不到登录服务器程序：" + program.toStdString();
    return false;
  }
  const std::string database = (root / kLoginUsersFile).string();
  process_ = std::make_unique<QProcess>();
  const pid_t trainer = ::getpid();
  // The server must not outlive a trainer that is killed: the kernel ends it then.
  process_->setChildProcessModifier([trainer] {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != trainer) ::_exit(1);  // the trainer was gone before that took hold
  });
  process_->start(program, {"--host", kLoopback, "--port", QString::number(port), "--db",
                            QString::fromStdString(database)});
  if (!process_->waitForStarted(kStartMs)) {
    *error = "登录服务器无法启动：" + process_->errorString().toStdString();
    process_.reset();
    return false;
  }
  const QDeadlineTimer deadline(kStartMs);
  int bound = 0;
  while (bound == 0 && !deadline.hasExpired() && process_->state() == QProcess::Running) {
    if (!process_->canReadLine() && !process_->waitForReadyRead(50)) continue;
    const std::string line = process_->readLine().trimmed().toStdString();
    if (line.rfind(kListeningPrefix, 0) == 0)
      bound = ParseIntOr(line.substr(std::string(kListeningPrefix).size()), 0);
  }
  if (bound > 0 && Answers(bound, kProbeMs)) {
    process_->closeReadChannel(QProcess::StandardOutput);
    root_ = root;
    port_ = bound;
    return true;
  }
  process_->waitForFinished(100);
  const std::string reason = process_->readAllStandardError().trimmed().toStdString();
  Stop();
  *error = (port != 0 ? Format("登录服务器未能在端口 %d 上启动", port) : std::string("登录服务器未能启动")) +
           (reason.empty() ? "" : "：" + reason);
  return false;
}

void LocalLoginServer::Stop() {
  if (!process_) return;
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(2000)) {
      process_->kill();
      process_->waitForFinished(2000);
    }
  }
  process_.reset();
}

}  // namespace vorelin
