// The base of every persistent record: an identity (a GUID text) made at construction and kept
// through saving and loading.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/type_registry.h"

namespace Quarn::Database {

class ISerializedUnique {
 public:
  virtual ~ISerializedUnique() = default;
  virtual const std::string& Guid() const = 0;
};

class SerializedUnique : public ISerializedUnique {
 public:
  ORLIN_REFLECT(SerializedUnique);

  // No GUID. Strings cannot be null here, so the empty text stands for it.
  static constexpr std::string_view InvalidGuid{};

  // A new random GUID in its 36-character lower-case text form.
  SerializedUnique();
  ~SerializedUnique() override = default;
  SerializedUnique(const SerializedUnique&) = default;
  SerializedUnique& operator=(const SerializedUnique&) = default;

  const std::string& Guid() const override { return guid; }
  // A hook for records once the local player is set up; nothing calls it in this build.
  virtual void OnPlayerInitialized() {}
  // Replaces the identity (no check).
  void SetGuid(std::string newGuid) { guid = std::move(newGuid); }

 private:
  std::string guid;
};

}  // namespace Quarn::Database

ORLIN_DECLARE_TYPE(Quarn::Database::SerializedUnique)
