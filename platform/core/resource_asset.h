// The holder behind the resource-loaded settings assets (the localizer, the player settings, the
// profanity filter): loads the resource of a fixed name as class T on first use, and again
// whenever the held asset has gone. A resource that is missing or of another class gives null.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace Quarn {

class ResourceLoading {
 public:
  // Finds a resource by name; null when the build has none. Tests install their own.
  using Loader = std::function<engine::Object*(std::string_view name)>;
  static void SetLoader(Loader loader);  // empty: the engine's resources
  static engine::Object* Load(std::string_view name);
};

template <class T>
class ResourceAsset {
 public:
  explicit ResourceAsset(std::string name) : name_(std::move(name)) {}

  // The held asset when live; otherwise loads it. `loaded` is true when this call loaded it.
  T* Get(bool* loaded = nullptr) {
    if (loaded) *loaded = false;
    if (T* live = held_.Get()) return live;
    held_ = dynamic_cast<T*>(ResourceLoading::Load(name_));
    if (loaded) *loaded = held_.Get() != nullptr;
    return held_.Get();
  }
  void Forget() { held_.Reset(); }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  engine::Ref<T> held_;
};

}  // namespace Quarn
