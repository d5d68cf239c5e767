// The device's folder of downloaded game-data tables: persistent data path + "/JSON", files
// named stem + version + ".json" ("Animals_v12.json"). A file's table is the part of its name
// before the last "_", its version the whole number between that "_v" and the last "." (0 when
// it does not read as one).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Orlin::GameData {

class TableFiles {
 public:
  TableFiles() = delete;

  static std::string Folder();
  // The folder path of a file name without extension ("Animals_v12").
  static std::string PathOf(std::string_view fileName);
  // Table part and version of a file name with its extension; none without a "_".
  struct NameParts {
    std::string table;
    int version = 0;
  };
  static std::optional<NameParts> Parse(std::string_view fileNameWithExtension);

  // The file's text; none when it does not exist or cannot be read.
  static std::optional<std::string> Read(std::string_view fileName);
  // Writes `data` beside the target under a temporary name; false (logged) on failure.
  static bool WriteTemporary(std::string_view fileName, const std::string& data);
  // Puts the temporary file in place: when a non-empty file of that name exists, the temporary
  // one is dropped and nothing else changes; otherwise the older versions of the table are
  // deleted and the file is renamed into place. False (logged) when the rename fails.
  static bool CommitTemporary(std::string_view fileName);
  static void DropTemporary(std::string_view fileName);
  // Deletes every file of the same table with a lower version.
  static void DeleteOldFiles(std::string_view fileName);
};

}  // namespace Orlin::GameData
