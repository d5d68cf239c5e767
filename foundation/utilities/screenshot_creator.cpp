/*
 * Finds the first free numbered file name in the pictures folder and has the engine capture the
 * screen into it. PerformScreenshot is static and takes its settings as arguments, so it reads
 * none of the component's fields; the Reflect methods only make those fields known to scene data
 * by name.
 */
#include "foundation/utilities/screenshot_creator.h"

#include "engine/core/file_system.h"
#include "engine/core/log.h"
#include "engine/render/screen_capture.h"
#include "engine/runtime/number_format.h"
#include "foundation/utilities/file_utilities.h"

ORLIN_DEFINE_TYPE(Quarn::ScreenshotCreator::KeyState, engine::NoBase,
                  "Quarn.ScreenshotCreator+KeyState")
ORLIN_DEFINE_TYPE(Quarn::ScreenshotCreator, Quarn::CachedSceneBehaviour, "Quarn.ScreenshotCreator")

namespace Quarn {

// Scene data uses these strings as its keys, so changing one disconnects the values already
// authored under it.
void ScreenshotCreator::Reflect(engine::ClassBuilder<ScreenshotCreator>& b) {
  b.Field<&ScreenshotCreator::superSize>("superSize")
      .Field<&ScreenshotCreator::prefix>("prefix")
      .Field<&ScreenshotCreator::useProductName>("useProductName")
      .Field<&ScreenshotCreator::useDate>("useDate")
      .Field<&ScreenshotCreator::useBundleVersion>("useBundleVersion")
      .Field<&ScreenshotCreator::keyCombination>("keyCombination")
      .Field<&ScreenshotCreator::frameRate>("frameRate");
}

void ScreenshotCreator::KeyState::Reflect(engine::ClassBuilder<KeyState>& b) {
  b.Field<&KeyState::keyCode>("keyCode").Field<&KeyState::state>("state");
}

std::string ScreenshotCreator::PerformScreenshot(bool useProductName, const std::string& prefix,
                                                 int superSize) {
  using engine::FileSystem;
  std::string folder = FileSystem::GetFolderPath(engine::SpecialFolder::MyPictures);
  const std::string product = FileUtilities::ProductName();
  if (useProductName && !product.empty()) folder = FileSystem::Combine(folder, product);
  FileSystem::CreateDirectory(folder);
  std::string path;
  // D3 pads to three digits and then grows: with 001 and 002 taken the loop stops at 003, and 1000
  // follows 999. A directory of that name counts as taken too.
  for (long long n = 1;; ++n) {
    path = FileSystem::Combine(
        folder,
        engine::Format(engine::CultureInfo::InvariantCulture(), "{0}_{1}.png", prefix,
                       engine::FormatNumber(n, "D3", engine::CultureInfo::InvariantCulture())));
    if (!FileSystem::FileExists(path) && !FileSystem::DirectoryExists(path)) break;
  }
  engine::Debug::Log("Created screenshot at: " + path);
  return engine::ScreenCapture::CaptureScreenshot(path, superSize) ? path : std::string();
}

}  // namespace Quarn
