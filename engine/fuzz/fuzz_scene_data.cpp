// Feeds arbitrary text to the scene-data reader. Every input must give either errors and no
// nodes, or a document that builds completely (then it is torn down again). The same text is
// also read as a stored data asset, which must give an asset or errors, never both.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_reader.h"
#include "engine/assets/scene_data.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"

namespace fuzz {

struct Stats {
  int level = 0;
  std::string label;
  std::vector<float> weights;
  static void Reflect(engine::ClassBuilder<Stats>& b) {
    b.Field<&Stats::level>("level").Field<&Stats::label>("label").Field<&Stats::weights>("weights");
  }
};

class Mover : public engine::Script {
 public:
  int speed = 0;
  std::string name;
  Stats stats;
  std::vector<std::shared_ptr<Stats>> history;
  engine::Ref<engine::SceneNode> target;
  engine::Ref<engine::Script> partner;
  glm::vec3 offset{0.0f};
  static void Reflect(engine::ClassBuilder<Mover>& b) {
    b.Field<&Mover::speed>("speed")
        .Field<&Mover::name>("name")
        .Field<&Mover::stats>("stats")
        .Field<&Mover::history>("history")
        .Field<&Mover::target>("target")
        .Field<&Mover::partner>("partner")
        .Field<&Mover::offset>("offset");
  }
};

class Settings : public engine::DataAsset {
 public:
  std::string productName;
  std::vector<Stats> rows;
  std::shared_ptr<Stats> main;
  static void Reflect(engine::ClassBuilder<Settings>& b) {
    b.Field<&Settings::productName>("productName")
        .Field<&Settings::rows>("rows")
        .Field<&Settings::main>("main");
  }
};

}  // namespace fuzz

ORLIN_TYPE(fuzz::Stats, engine::NoBase, "Fuzz.Stats")
ORLIN_TYPE(fuzz::Mover, engine::Script, "Fuzz.Mover")
ORLIN_TYPE(fuzz::Settings, engine::DataAsset, "Fuzz.Settings")

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = [] {
    engine::Engine::Reset();
    engine::Debug::SetStderrSink(false);
    return true;
  }();
  (void)started;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  engine::SceneData scene = engine::SceneData::Parse(text);
  engine::SceneInstance instance = scene.Instantiate();
  if (scene.Ok() != instance.Ok()) std::abort();  // a checked document must build
  if (!scene.Ok() && !instance.roots.empty()) std::abort();
  for (engine::SceneNode* root : instance.roots) engine::Object::DestroyImmediate(root);

  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_discarded()) {
    std::vector<std::string> errors;
    auto asset = engine::detail::ReadDataAsset(json, "fuzz.asset.json", errors);
    if ((asset != nullptr) == !errors.empty()) std::abort();
  }
  return 0;
}
