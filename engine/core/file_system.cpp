/*
 * Answers path questions and manages folders through std::filesystem, using error codes so that a
 * failed query reads as false, and holds a lock file through flock. A special folder is looked up
 * in a table of overrides first, then in its XDG variable, then under the home folder, which has
 * fallbacks of its own. The lock is tied to one open descriptor, handed on by a move and closed to
 * release it.
 */
#include "engine/core/file_system.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {
// Indexed by the value of SpecialFolder, so a new enumerator needs a larger array.
std::array<std::string, 3>& Overrides() {
  static std::array<std::string, 3> paths;
  return paths;
}

bool IsAbsolute(const char* path) {
  return path && *path && fs::path(path).is_absolute();
}
}  // namespace

std::string FileSystem::HomeFolder() {
  if (const char* home = std::getenv("HOME"); IsAbsolute(home)) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // pw_dir points into buffer, so it is copied into the returned string before the buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      IsAbsolute(found->pw_dir))
    return found->pw_dir;
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  return ec ? std::string("/tmp") : temp.string();
}

std::string FileSystem::XdgFolder(const char* variable, std::string_view underHome) {
  if (const char* value = std::getenv(variable); IsAbsolute(value)) return value;
  return Combine(HomeFolder(), underHome);
}

bool FileSystem::FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool FileSystem::DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool FileSystem::CreateDirectory(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // The result comes from this test because create_directories returns false for a folder that
  // already exists.
  return fs::is_directory(path, ec);
}

bool FileSystem::DeleteFile(const std::string& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

char FileSystem::Separator() {
  return static_cast<char>(fs::path::preferred_separator);
}

std::string FileSystem::Combine(std::string_view a, std::string_view b) {
  if (a.empty() || fs::path(b).is_absolute()) return std::string(b);
  std::string out(a);
  // "/data" and "a" give "/data/a", and so do "/data/" and "a".
  if (out.back() != Separator() && out.back() != '/') out += Separator();
  out += b;
  return out;
}

std::string FileSystem::GetFolderPath(SpecialFolder folder) {
  const std::string& over = Overrides()[static_cast<std::size_t>(folder)];
  if (!over.empty()) return over;
  switch (folder) {
    case SpecialFolder::MyPictures:
      return XdgFolder("XDG_PICTURES_DIR", "Pictures");
    case SpecialFolder::MyDocuments:
      return XdgFolder("XDG_DOCUMENTS_DIR", "Documents");
    case SpecialFolder::LocalApplicationData:
      return XdgFolder("XDG_DATA_HOME", ".local/share");
  }
  return {};
}

void FileSystem::SetFolderPath(SpecialFolder folder, std::string path) {
  Overrides()[static_cast<std::size_t>(folder)] = std::move(path);
}

FileLock::~FileLock() {
  Unlock();
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // The lock held here goes first; other is then left with -1, so its destructor cannot close
    // the descriptor taken over.
    Unlock();
    fd_ = std::exchange(other.fd_, -1);
    error_ = std::move(other.error_);
  }
  return *this;
}

FileLock::Status FileLock::TryLock(const std::string& path) {
  Unlock();
  error_.clear();
  // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and, with it, the
  // lock.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error_ = "cannot open the lock file '" + path + "': " + std::strerror(errno);
    return Status::Failed;
  }
  int rc;
  do {
    // With LOCK_NB a lock held elsewhere fails at once with EWOULDBLOCK; a call interrupted by a
    // signal is repeated.
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved first, since close may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      error_ = "'" + path + "' is locked by another user";
      return Status::Busy;
    }
    error_ = "cannot lock '" + path + "': " + std::strerror(error);
    return Status::Failed;
  }
  fd_ = fd;
  return Status::Locked;
}

void FileLock::Unlock() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor releases the lock
  fd_ = -1;
}

}  // namespace engine
