/*
 * Builds the save folder from a platform base folder and two names supplied by callbacks. The
 * callbacks are kept in static storage and run anew whenever a name is needed, so both must be set
 * before the first path is requested.
 */
#include "foundation/utilities/file_utilities.h"

#include "engine/core/application.h"
#include "engine/core/file_system.h"

namespace Quarn {

namespace {
// A function-local static is built on first use, so a setter may run during static initialisation
// of another source file.
FileUtilities::NameSource& Company() {
  static FileUtilities::NameSource source;
  return source;
}
FileUtilities::NameSource& Product() {
  static FileUtilities::NameSource source;
  return source;
}
}  // namespace

void FileUtilities::SetCompanyNameSource(NameSource source) {
  Company() = std::move(source);
}
void FileUtilities::SetProductNameSource(NameSource source) {
  Product() = std::move(source);
}
std::string FileUtilities::CompanyName() {
  // Calling an empty std::function throws, so an unset source yields an empty name instead.
  return Company() ? Company()() : std::string();
}
std::string FileUtilities::ProductName() {
  return Product() ? Product()() : std::string();
}

std::string FileUtilities::PersistentDataPath() {
  using engine::RuntimePlatform;
  std::string folder;
  switch (engine::Application::Platform()) {
    case RuntimePlatform::WindowsPlayer:
    case RuntimePlatform::WindowsEditor:
    case RuntimePlatform::LinuxPlayer:
    case RuntimePlatform::OSXEditor:
      folder = engine::FileSystem::GetFolderPath(engine::SpecialFolder::LocalApplicationData);
      break;
    case RuntimePlatform::OSXPlayer:
      folder = engine::FileSystem::Combine(
          engine::FileSystem::GetFolderPath(engine::SpecialFolder::MyDocuments),
          "Library/Application Support");
      break;
    default:
      // Returns at once: no names are joined and no folder is created here.
      return engine::Application::PersistentDataPath();
  }
  folder = engine::FileSystem::Combine(folder, CompanyName());
  folder = engine::FileSystem::Combine(folder, ProductName());
  engine::FileSystem::CreateDirectory(folder);
  return folder;
}

}  // namespace Quarn
