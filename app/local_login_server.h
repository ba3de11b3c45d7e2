// On a single machine the trainer brings its own login server: when the configured login
// server is this machine, the bundled vorelin-login-server is started beside the program with
// this data root's users.db, and it ends with the trainer, also when the trainer is killed.
// A server that already answers on the configured port is never taken for it (it may be
// another data root's): the bundled one then listens on a free port, and says so.
#pragma once

#include <QProcess>
#include <QString>

#include <filesystem>
#include <memory>
#include <string>

namespace vorelin {

inline constexpr const char* kLoginServerProgram = "vorelin-login-server";
inline constexpr const char* kLoginUsersFile = "users.db";

class LocalLoginServer {
 public:
  // `program_folder` holds the server program; by default the running program's folder.
  explicit LocalLoginServer(QString program_folder = {});
  LocalLoginServer(const LocalLoginServer&) = delete;
  LocalLoginServer& operator=(const LocalLoginServer&) = delete;
  // Ends the server this object started, if any.
  ~LocalLoginServer();

  // True when a login server can be expected at host:Port(): another machine's at `port`
  // (nothing is started), or the bundled one with root/users.db, started now (unless this
  // object's is still running) and accepting connections. False with a message for the user
  // when it could not be started.
  bool EnsureRunning(const std::string& host, int port, const std::filesystem::path& root,
                     std::string* error);
  // The port to log in on.
  int Port() const { return port_; }
  // Set when the bundled server could not have the configured port: which one it has.
  const std::string& Notice() const { return notice_; }

 private:
  bool Start(int port, const std::filesystem::path& root, std::string* error);
  void Stop();

  QString program_folder_;
  std::unique_ptr<QProcess> process_;
  std::filesystem::path root_;
  int port_ = 0;
  std::string notice_;
};

}  // namespace vorelin
