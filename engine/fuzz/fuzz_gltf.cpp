// Feeds arbitrary bytes to the glTF model reader, as a binary .glb or (for inputs starting with
// '{') a text .gltf. Every input must give a model, a placeholder for what cannot be read, with
// every part's triangles indexing its own vertices.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/render/model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Damaged files warn; the warnings are not what is tested.
  static const bool quiet = (engine::Debug::SetStderrSink(false), true);
  (void)quiet;
  // The reader takes a file: one per process, in a folder of its own (a text .gltf may name
  // buffers beside it).
  static const std::filesystem::path folder = [] {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orlin-fuzz-gltf-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
  }();
  const bool text = size > 0 && data[0] == '{';
  const std::filesystem::path file = folder / (text ? "model.gltf" : "model.glb");
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    std::abort();
  }
  const auto model = engine::Model::Load(file);
  if (!model || (model->Placeholder() && model->Parts().size() != 1)) std::abort();
  for (const engine::ModelPart& part : model->Parts()) {
    const std::size_t vertices = part.mesh->Vertices().size();
    for (int index : part.mesh->Triangles())
      if (index < 0 || static_cast<std::size_t>(index) >= vertices) std::abort();
  }
  return 0;
}
