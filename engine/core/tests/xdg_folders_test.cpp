/*
 * Checks which values of the home and data variables the folder lookups accept and which make them
 * fall back. A scope guard sets a variable for each case and restores it afterwards, so the
 * lookups have to read the environment on every call to pass.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/file_system.h"

namespace engine {
namespace {

// Sets an environment variable for the scope, putting the old value back after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Not a copy: the name must outlive the guard, as the literals used here do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(XdgFoldersTest, OnlyAbsolutePathsCount) {
  const ScopedEnv home("HOME", "/home/player");
  const struct {
    const char* value;
    const char* expected;
  } cases[] = {
      {"/srv/data", "/srv/data"},
      {"relative/data", "/home/player/.local/share"},  // ignored, as the XDG rule says
      {"", "/home/player/.local/share"},
      {nullptr, "/home/player/.local/share"},
  };
  for (const auto& c : cases) {
    const ScopedEnv xdg("XDG_DATA_HOME", c.value);
    EXPECT_EQ(FileSystem::XdgFolder("XDG_DATA_HOME", ".local/share"), c.expected)
        << (c.value ? c.value : "(unset)");
    EXPECT_EQ(FileSystem::GetFolderPath(SpecialFolder::LocalApplicationData), c.expected);
  }
}

TEST(XdgFoldersTest, AHomeThatIsNotAnAbsolutePathIsNotUsed) {
  // The cast gives all three list items one type, which the braced list needs for its deduction.
  for (const char* value : {"", "relative", static_cast<const char*>(nullptr)}) {
    const ScopedEnv home("HOME", value);
    const std::string folder = FileSystem::HomeFolder();
    EXPECT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/') << folder;
  }
}

}  // namespace
}  // namespace engine
