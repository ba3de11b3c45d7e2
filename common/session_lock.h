// One trainer session per user and data root: an exclusive lock on a small file that the
// operating system holds for this process and drops when it ends, however it ends, so a
// crash never leaves a stale lock behind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorelin {

class SessionLock {
 public:
  SessionLock() = default;
  ~SessionLock();
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;

  // Takes the lock of `user` under root without waiting. False when another session holds
  // it (`busy` true) or the lock file cannot be made (`busy` false, `error` saying why).
  bool Acquire(const std::filesystem::path& root, std::string_view user, bool& busy,
               std::string& error);
  bool Held() const { return fd_ >= 0; }

  // root/.locks/<the user name's bytes in hex>.lock: any name, exactly as spelt.
  static std::filesystem::path FileOf(const std::filesystem::path& root, std::string_view user);

 private:
  int fd_ = -1;
};

}  // namespace vorelin
