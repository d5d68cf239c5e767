// The holder behind the resource-loaded settings assets (the localizer, the player settings, the
// profanity filter): loads the resource of a fixed name as class T on first use, and again
// whenever the held asset has gone (unloaded or destroyed). A resource that is missing or of
// another class gives null.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace Quarn {

class ResourceLoading {
 public:
  // Finds a data asset among the build's resources by name; null when there is none.
  using Loader = std::function<std::shared_ptr<engine::Object>(std::string_view name)>;
  // Tests install their own; empty restores the engine's resources. Reset with the engine.
  static void SetLoader(Loader loader);
  static std::shared_ptr<engine::Object> Load(std::string_view name);
};

template <class T>
class ResourceAsset {
 public:
  explicit ResourceAsset(std::string name) : name_(std::move(name)) {}

  // The held asset when live; otherwise loads it. `loaded` is true when this call loaded it.
  T* Get(bool* loaded = nullptr) {
    if (loaded) *loaded = false;
    if (held_ && !held_->IsDestroyed()) return held_.get();
    held_ = std::dynamic_pointer_cast<T>(ResourceLoading::Load(name_));
    if (loaded) *loaded = held_ != nullptr;
    return held_.get();
  }
  void Forget() { held_.reset(); }

 private:
  std::string name_;
  std::shared_ptr<T> held_;
};

}  // namespace Quarn
