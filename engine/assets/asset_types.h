// The asset classes that resources and asset bundles load besides textures, sprites and
// archetypes: texts, JSON documents, scenes, and stored data assets (registered classes whose
// fields are read from a JSON file).
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/scene_data.h"
#include "engine/core/object.h"

namespace engine {

// A text file; its bytes as they are.
class TextAsset final : public Object {
 public:
  TextAsset() = default;
  explicit TextAsset(std::string text) : text_(std::move(text)) {}
  const std::string& Text() const { return text_; }
  const std::string& Bytes() const { return text_; }

  ORLIN_REFLECT(TextAsset);

 private:
  std::string text_;
};

// A parsed JSON file.
class JsonAsset final : public Object {
 public:
  JsonAsset() = default;
  explicit JsonAsset(nlohmann::json json) : json_(std::move(json)) {}
  const nlohmann::json& Json() const { return json_; }

  ORLIN_REFLECT(JsonAsset);

 private:
  nlohmann::json json_;
};

// A parsed scene-data document, instantiated into a scene on demand.
class SceneAsset final : public Object {
 public:
  SceneAsset() = default;
  explicit SceneAsset(SceneData data) : data_(std::move(data)) {}
  const SceneData& Data() const { return data_; }

  ORLIN_REFLECT(SceneAsset);

 private:
  SceneData data_;
};

// The base of stored data assets: design-time data objects loaded from the content. A file
// holds {"class": "Full.Class.Name", "fields": {...}} with the fields as scene data writes them.
class DataAsset : public Object {
 public:
  // Data assets may also be written inline, as nested objects of a scene or another asset.
  using SavedInline = void;
  // Runs once the asset's fields have been read (the asset's enable hook).
  virtual void OnEnable() {}

  ORLIN_REFLECT(DataAsset);

 protected:
  DataAsset() = default;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::TextAsset)
ORLIN_DECLARE_TYPE(engine::JsonAsset)
ORLIN_DECLARE_TYPE(engine::SceneAsset)
ORLIN_DECLARE_TYPE(engine::DataAsset)
