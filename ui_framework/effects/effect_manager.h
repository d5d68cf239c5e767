// Plays effect definitions by name or directly, each on a pooled player (EffectComponent) under
// the given parent or the manager's own root node, and counts the running playbacks of each
// definition to hold its limit. The manager is a data asset loaded from the resources under
// "EffectManager" on first use (an empty one when there is none); its root node "_EffectManager"
// and the player template are made on first use and again after a reset destroyed them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/asset_types.h"
#include "engine/core/scene_node.h"
#include "ui_framework/effects/effect_component.h"
#include "ui_framework/effects/effect_settings.h"

namespace Quarn {

class EffectManager : public engine::DataAsset {
 public:
  static constexpr const char* resourceName = "EffectManager";

  EffectManager() = default;

  std::vector<std::shared_ptr<EffectSettings>> effects;
  bool debug = true;

  static EffectManager& Instance();
  // Replaces the instance (tests, or a program that builds its own); null loads it again.
  static void SetInstance(std::shared_ptr<EffectManager> manager);

  // Null when no definition has that name, or it is at its limit of running playbacks.
  EffectComponent* Play(std::string_view effectName, engine::SceneNode* parent = nullptr,
                        std::optional<glm::vec3> worldPosition = std::nullopt,
                        std::optional<glm::quat> worldRotation = std::nullopt,
                        std::optional<glm::vec3> localScale = std::nullopt);
  EffectComponent* Play(const std::shared_ptr<EffectSettings>& settings,
                        engine::SceneNode* parent = nullptr,
                        std::optional<glm::vec3> worldPosition = std::nullopt,
                        std::optional<glm::quat> worldRotation = std::nullopt,
                        std::optional<glm::vec3> localScale = std::nullopt);
  bool TryGetAsset(std::string_view name, std::shared_ptr<EffectSettings>& settings);
  void RemoveEffectInstance(EffectComponent* component);

  // Running playbacks of a definition.
  int PlaybackCount(const EffectSettings* settings) const;
  const std::vector<engine::Ref<EffectComponent>>& ActiveEffects() const { return activeEffects; }
  engine::SceneNode* Root() const { return root.Get(); }

  ORLIN_REFLECT(EffectManager);

 private:
  void Initialize();

  engine::Ref<engine::SceneNode> defaultArchetype;
  std::optional<std::unordered_map<std::string, std::shared_ptr<EffectSettings>>> lookup;
  std::map<const EffectSettings*, int> playbackCounter;
  std::vector<engine::Ref<EffectComponent>> activeEffects;
  engine::Ref<engine::SceneNode> root;
  // Players' events reach the manager only while it lives.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::EffectManager)
