// What a headless run cannot tap for a new player (`orlin --plant`): the privacy consent is
// given as "Agree" gives it, and Plant is pressed on the seed choice once it shows, so a run on a
// fresh data folder reaches the HUD without a window.
#pragma once

#include <functional>

#include "engine/core/engine.h"

namespace engine {
class SettingsStore;
}

namespace orlin {

class NewPlayerSteps {
 public:
  // Stores the consent in `settings` and watches every frame for the seed choice; `onPlanted`
  // is called once the seed is planted.
  NewPlayerSteps(engine::SettingsStore& settings, std::function<void()> onPlanted);
  ~NewPlayerSteps();
  NewPlayerSteps(const NewPlayerSteps&) = delete;
  NewPlayerSteps& operator=(const NewPlayerSteps&) = delete;

  bool Planted() const { return planted_; }

 private:
  void OnFrame();

  std::function<void()> onPlanted_;
  engine::Engine::HookId hook_{};
  bool planted_ = false;
};

}  // namespace orlin
