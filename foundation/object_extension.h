// Helpers on plain objects.
#pragma once

#include <memory>

#include "engine/core/type_registry.h"
#include "foundation/custom_serializer.h"

namespace Quarn {

class ObjectExtension {
 public:
  // A deep copy by a round trip through the serializer: the copy shares nothing with the source.
  // None for none, and none (logged) when the round trip fails. Only registered (serializable)
  // classes can be cloned, which the compiler checks.
  template <engine::Reflected T>
  static std::shared_ptr<T> Clone(const std::shared_ptr<T>& source) {
    if (!source) return nullptr;
    std::optional<std::string> text = Serialization::CustomSerializer::SerializeToString(source);
    if (!text) return nullptr;
    return Serialization::CustomSerializer::DeserializeFromString<T>(*text);
  }
};

}  // namespace Quarn
