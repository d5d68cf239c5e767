// A headless engine with the scripted services installed and a fresh in-memory settings store.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "backend/hub/tests/scripted_services.h"
#include "engine/runtime/culture.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"

namespace Orlin::Backend::Testing {

class ModulesTest : public ::testing::Test {
 protected:
  ModulesTest() {
    engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>());
    engine::CultureInfo::SetCurrentCulture("en-US");
  }
  ~ModulesTest() override {
    engine::SettingsStore::SetDefault(nullptr);
    engine::CultureInfo::SetCurrentCulture("en-US");
  }

  engine::HeadlessApp app_;
  ScriptedServices services_;
};

}  // namespace Orlin::Backend::Testing
