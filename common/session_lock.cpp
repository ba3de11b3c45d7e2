/*
 * Gives a process an exclusive lock, without waiting, on a per-user file under the data root. The
 * descriptor kept in `fd_` holds the lock until the object is destroyed or the process ends.
 * FileOf turns the user name into a file name, and Acquire makes the folder and the file and then
 * tries flock.
 */
#include "common/session_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace vorelin {

SessionLock::~SessionLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path SessionLock::FileOf(const std::filesystem::path& root,
                                          std::string_view user) {
  static const char kHex[] = "0123456789abcdef";
  std::string name;
  for (unsigned char c : user) {
    // Each byte becomes two lowercase hex digits, so "Ab" gives "4162" and "ab" gives "6162":
    // names that differ only in case get separate locks, and no byte of the name reaches the path
    // as itself.
    name += kHex[c >> 4];
    name += kHex[c & 15];
  }
  return root / ".locks" / (name + ".lock");
}

bool SessionLock::Acquire(const std::filesystem::path& root, std::string_view user, bool& busy,
                          std::string& error) {
  busy = false;
  // If the lock is already held, a second call succeeds without doing anything.
  if (fd_ >= 0) return true;
  const std::filesystem::path file = FileOf(root, user);
  std::error_code ec;
  // A failure to make the folder is not checked here; open then fails and reports it.
  std::filesystem::create_directories(file.parent_path(), ec);
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "无法创建会话锁文件：" + file.string();
    return false;
  }
  // flock, not fcntl: two opens in one process exclude each other too.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK means another holder has the lock; any other errno is a real failure and gets a
    // message.
    busy = errno == EWOULDBLOCK;
    if (!busy) error = "无法锁定会话锁文件：" + file.string();
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

}  // namespace vorelin
