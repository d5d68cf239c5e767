// Files and folders: tests, creation, path joining with the platform's separator, and the user's
// special folders (pictures, documents, local application data).
#pragma once

#include <string>
#include <string_view>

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

  // The user's folder: the override when set, else $XDG_PICTURES_DIR / ~/Pictures,
  // ~/Documents, $XDG_DATA_HOME / ~/.local/share.
  static std::string GetFolderPath(SpecialFolder folder);
  // Points a special folder elsewhere (the app, tests); an empty path removes the override.
  static void SetFolderPath(SpecialFolder folder, std::string path);
};

}  // namespace engine
