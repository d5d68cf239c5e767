/*
 * Stores downloaded tables on the device, one JSON file per table version. A new table goes
 * through WriteTemporary and then either CommitTemporary, which puts it in place, or
 * DropTemporary. Parse splits a file name into table and version, and DeleteOldFiles uses it to
 * find the lower versions of the same table. The methods hold no state of their own: the folder's
 * contents are all they share.
 */
#include "backend/gamedata/table_files.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/file_replace.h"
#include "engine/core/log.h"

namespace Orlin::GameData {

namespace fs = std::filesystem;

namespace {

// Hidden beside the target, with a table part ("." + stem) no real file has, so cleaning up
// older versions never touches it.
fs::path TemporaryPath(std::string_view fileName) {
  return fs::path(TableFiles::Folder()) / ("." + std::string(fileName) + ".json.part");
}

// An error here is ignored; it shows up when the caller then opens or writes its file.
void EnsureFolder() {
  std::error_code ec;
  fs::create_directories(TableFiles::Folder(), ec);
}

}  // namespace

std::string TableFiles::Folder() {
  return engine::Application::PersistentDataPath() + "/JSON";
}

std::string TableFiles::PathOf(std::string_view fileName) {
  return Folder() + "/" + std::string(fileName) + ".json";
}

// "Animals_v12.json" splits at the last "_" into "Animals" and "v12.json"; without the "v" and the
// extension, 12 is left.
std::optional<TableFiles::NameParts> TableFiles::Parse(std::string_view name) {
  const auto underscore = name.rfind('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  NameParts parts;
  parts.table = std::string(name.substr(0, underscore));
  std::string_view rest = name.substr(underscore + 1);
  if (!rest.empty() && rest.front() == 'v') rest.remove_prefix(1);
  const auto dot = rest.rfind('.');
  if (dot != std::string_view::npos) rest = rest.substr(0, dot);
  int version = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), version);
  // The number must fill the whole rest: "12b", an empty rest and a value too large for int give
  // version 0.
  parts.version =
      (ec == std::errc{} && end == rest.data() + rest.size() && !rest.empty()) ? version : 0;
  return parts;
}

std::optional<std::string> TableFiles::Read(std::string_view fileName) {
  EnsureFolder();
  std::ifstream in(PathOf(fileName), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file gives an empty string, not none.
  text << in.rdbuf();
  return text.str();
}

bool TableFiles::WriteTemporary(std::string_view fileName, const std::string& data) {
  EnsureFolder();
  if (engine::WriteTemporaryFile(TemporaryPath(fileName), data)) return true;
  engine::Debug::LogError("Cannot write the game-data file " + std::string(fileName));
  return false;
}

void TableFiles::DropTemporary(std::string_view fileName) {
  std::error_code ec;
  fs::remove(TemporaryPath(fileName), ec);
}

bool TableFiles::CommitTemporary(std::string_view fileName) {
  const fs::path target = PathOf(fileName);
  std::error_code ec;
  // On an error file_size returns the largest possible value, which passes "> 0", so the error
  // code has to be checked after it.
  if (fs::exists(target, ec) && fs::file_size(target, ec) > 0 && !ec) {
    DropTemporary(fileName);
    return true;
  }
  DeleteOldFiles(fileName);
  ec = engine::CommitReplacement(TemporaryPath(fileName), target);
  if (!ec) return true;
  engine::Debug::LogError("Cannot store the game-data file " + std::string(fileName) + ": " +
                          ec.message());
  return false;
}

void TableFiles::DeleteOldFiles(std::string_view fileName) {
  const auto fresh = Parse(std::string(fileName) + ".json");
  // A name without "_" has no table part to compare, so nothing is deleted.
  if (!fresh) return;
  EnsureFolder();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Folder(), ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const auto parts = Parse(entry.path().filename().string());
    // The same version and higher ones stay, as do files of other tables.
    if (!parts || parts->table != fresh->table || parts->version >= fresh->version) continue;
    // A file that cannot be removed is left behind and the loop goes on with the next.
    std::error_code removeError;
    fs::remove(entry.path(), removeError);
  }
}

}  // namespace Orlin::GameData
