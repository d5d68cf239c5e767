// Listeners saved with an event: each names a target (a component, or a node: every component
// of it with the method), a method registered with ClassBuilder::Method and an optional fixed
// argument. Scene data writes a list of them for a control's event:
//
//   "m_OnClick": [{"target": {"$ref": "Shop", "component": "ShopScreen"},
//                  "method": "Buy", "argument": 3}]
//
// The argument is null (none), a bool, an integer, a number or a string. Without a fixed
// argument a one-argument method receives the event's own value (a toggle's state, a slider's
// value). Controls call their saved listeners after the ones code added.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {

// The fixed argument of a saved listener.
class PersistentArgument {
 public:
  using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
  PersistentArgument() = default;
  PersistentArgument(Value value) : value_(std::move(value)) {}  // NOLINT: implicit
  const Value& Get() const { return value_; }
  bool HasValue() const { return value_.index() != 0; }
  friend bool operator==(const PersistentArgument&, const PersistentArgument&) = default;

 private:
  Value value_;
};

struct PersistentCall {
  Ref<Object> target;
  std::string method;
  PersistentArgument argument;

  // Calls the method on the target; false when the target is gone or nothing took the call
  // (logged). `eventValue` goes to a one-argument method when there is no fixed argument.
  bool Invoke(const MessageValue* eventValue) const;
  ORLIN_REFLECT(PersistentCall);
};

// A control's saved listeners, called in order.
struct PersistentCallList {
  std::vector<PersistentCall> calls;
  void Invoke(const MessageValue* eventValue = nullptr) const;
  template <class T>
  void InvokeWith(const T& value) const {
    if (calls.empty()) return;
    const MessageValue v(value);
    Invoke(&v);
  }
  bool Empty() const { return calls.empty(); }
};

// Fixed arguments are a kind of their own for scene data and Clone; never streamed.
template <>
struct TypeTraits<PersistentArgument> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = detail::MakeDesc<PersistentArgument>(TypeKind::Opaque);
    return d;
  }
};

// A list reads as a plain JSON array of listeners.
template <>
struct TypeTraits<PersistentCallList> {
  static const TypeDesc& Desc();
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::PersistentCall)
