// Stored assets that carry a text id, found by that id in object databases.
#pragma once

#include <string>

#include "engine/assets/asset_types.h"

namespace Quarn::Database {

class IIdAsset {
 public:
  virtual ~IIdAsset() = default;
  virtual const std::string& Id() const = 0;
};

class IdAsset : public engine::DataAsset, public IIdAsset {
 public:
  // No id. (The empty text stands for it: an id asset's id is never empty.)
  static inline const std::string InvalidId;

  const std::string& Id() const override { return id_; }

  ORLIN_REFLECT(IdAsset);

 protected:
  IdAsset() = default;
  void SetId(std::string id) { id_ = std::move(id); }

 private:
  std::string id_ = InvalidId;
};

}  // namespace Quarn::Database

ORLIN_DECLARE_TYPE(Quarn::Database::IdAsset)
