// Files and folders: tests, creation, path joining with the platform's separator, and the user's
// special folders (pictures, documents, local application data).
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace engine {

enum class SpecialFolder { MyPictures, MyDocuments, LocalApplicationData };

class FileSystem {
 public:
  static bool FileExists(const std::string& path);
  static bool DirectoryExists(const std::string& path);
  // Creates the folder and any missing parents; true when it exists afterwards.
  static bool CreateDirectory(const std::string& path);
  static bool DeleteFile(const std::string& path);

  static char Separator();
  // `a` and `b` joined by one separator; `b` alone when it is absolute or `a` is empty.
  static std::string Combine(std::string_view a, std::string_view b);

  // The user's home folder: $HOME when it is an absolute path, else the account's home from
  // the user database, else the system's temporary folder.
  static std::string HomeFolder();
  // A folder named by an XDG variable: its value when that is an absolute path (a relative
  // one is ignored, as the XDG rule says), else `underHome` inside the home folder.
  static std::string XdgFolder(const char* variable, std::string_view underHome);

  // The user's folder: the override when set, else $XDG_PICTURES_DIR / ~/Pictures,
  // $XDG_DOCUMENTS_DIR / ~/Documents, $XDG_DATA_HOME / ~/.local/share.
  static std::string GetFolderPath(SpecialFolder folder);
  // Points a special folder elsewhere (the app, tests); an empty path removes the override.
  static void SetFolderPath(SpecialFolder folder, std::string path);
};

// An exclusive lock on a lock file, held until Unlock or destruction (flock: released by the
// system when the process ends, however it ends). Two holders conflict even within one process,
// so a data folder can be kept to one user at a time.
class FileLock {
 public:
  enum class Status {
    Locked,  // this object holds the lock
    Busy,    // someone else holds it
    Failed,  // the lock file cannot be created or locked (see Error())
  };

  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), error_(std::move(other.error_)) {}
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock on `path` (the file is created when missing; its folder must exist) without
  // waiting. A lock held before is released first.
  Status TryLock(const std::string& path);
  void Unlock();
  bool Held() const { return fd_ >= 0; }
  // Why the last TryLock failed; empty after success.
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace engine
