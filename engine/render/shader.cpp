/*
 * Hands out one shared object per name from a fixed list of three. Find turns away other names
 * first, then creates the object on its first request and keeps it in a map guarded by a mutex.
 */
#include "engine/render/shader.h"

#include <algorithm>
#include <map>
#include <mutex>

ORLIN_DEFINE_TYPE(engine::Shader, engine::Object, "Engine.Shader")

namespace engine {

void Shader::Reflect(ClassBuilder<Shader>&) {}

const std::vector<std::string>& Shader::Names() {
  static const std::vector<std::string> names{"Unlit/Color", "Unlit/Texture", "Standard"};
  return names;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  const auto& names = Names();
  if (std::find(names.begin(), names.end(), name) == names.end()) return nullptr;
  // Shaders hold nothing but their name, so they outlive every engine reset.
  static std::mutex* mutex = new std::mutex;
  // Allocated and never freed, so it stays usable during static destruction; std::less<> lets a
  // string_view be looked up directly.
  static auto* shaders = new std::map<std::string, std::shared_ptr<Shader>, std::less<>>;
  std::lock_guard lock(*mutex);
  auto it = shaders->find(name);
  if (it == shaders->end()) {
    auto shader = std::make_shared<Shader>();
    shader->SetName(std::string(name));
    it = shaders->emplace(std::string(name), std::move(shader)).first;
  }
  return it->second;
}

}  // namespace engine
