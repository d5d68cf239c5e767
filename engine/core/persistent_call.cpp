/*
 * Runs listeners that were saved as data: a target handle, a method name and an optional fixed
 * argument. The list calls them in order, and each call chooses its argument and then reaches the
 * method by name through the messages functions. A node target gets a message for its components,
 * a component target a single guarded call. The type description at the end presents the list to
 * reflection as a sequence of PersistentCall.
 */
#include "engine/core/persistent_call.h"

#include "engine/core/component.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/scene_node.h"

ORLIN_DEFINE_TYPE(engine::PersistentCall, engine::NoBase, "Engine.Events.PersistentCall")

namespace engine {

void PersistentCall::Reflect(ClassBuilder<PersistentCall>& b) {
  b.Field<&PersistentCall::target>("target")
      .Field<&PersistentCall::method>("method")
      .Field<&PersistentCall::argument>("argument");
}

namespace {
// Converts a saved argument to the type methods are invoked with: a saved 3 arrives as an int, a
// saved 0.5 as a float, and an empty argument as an empty message.
MessageValue ToMessage(const PersistentArgument& argument) {
  return std::visit(
      [](const auto& v) -> MessageValue {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return MessageValue();
        else if constexpr (std::is_same_v<V, std::int64_t>)
          return MessageValue(static_cast<int>(v));  // handlers take int
        else if constexpr (std::is_same_v<V, double>)
          return MessageValue(static_cast<float>(v));  // handlers take float
        else
          return MessageValue(v);
      },
      argument.Get());
}
}  // namespace

bool PersistentCall::Invoke(const MessageValue* eventValue) const {
  Object* object = target.Get();
  if (!object || method.empty()) return false;
  // Kept in a local because arg may point at it until the call returns.
  const MessageValue fixed = ToMessage(argument);
  // A fixed argument wins over the event's value: with 3 saved, a slider at 0.7 still sends 3.
  // When there is neither, arg is null.
  const MessageValue* arg = argument.HasValue() ? &fixed : eventValue;
  if (auto* node = dynamic_cast<SceneNode*>(object))
    return messages::Send(node, method, arg, SendMessageOptions::RequireReceiver);
  auto* component = dynamic_cast<Component*>(object);
  // A target that is neither a node nor a component, such as an asset, gives false without a log
  // entry.
  if (!component) return false;
  // If the method throws, the assignment and the check after it are skipped, so this stays false.
  bool called = false;
  Lifecycle::Guard(component, [&] {
    called = messages::CallMethod(component, method, arg);
    if (!called)
      Debug::LogError("Saved listener " + method + " was not called: " +
                          (component->Class() && component->Class()->FindMethod(method)
                               ? "the argument does not match its parameter."
                               : "the target has no such method."),
                      component);
  });
  return called;
}

void PersistentCallList::Invoke(const MessageValue* eventValue) const {
  // A copy: a listener may change the list (or destroy its owner) while it runs.
  const std::vector<PersistentCall> snapshot = calls;
  // The result is ignored, so a listener that could not be called does not stop the ones after it.
  for (const PersistentCall& call : snapshot) call.Invoke(eventValue);
}

const TypeDesc& TypeTraits<PersistentCallList>::Desc() {
  static const SequenceOps ops{
      [](const void* s) { return static_cast<const PersistentCallList*>(s)->calls.size(); },
      [](void* s, std::size_t n) { static_cast<PersistentCallList*>(s)->calls.resize(n); },
      [](void* s, std::size_t i) -> void* {
        // The address holds only until the list is resized, which may move the elements.
        return &static_cast<PersistentCallList*>(s)->calls[i];
      },
      [](const void* s, std::size_t i) -> const void* {
        return &static_cast<const PersistentCallList*>(s)->calls[i];
      }};
  static const TypeDesc d = [] {
    TypeDesc x = detail::MakeDesc<PersistentCallList>(TypeKind::List);
    x.element = &TypeOf<PersistentCall>;
    x.sequence = &ops;
    return x;
  }();
  return d;
}

}  // namespace engine
