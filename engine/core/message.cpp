/*
 * Calls registered methods by name on components. The three node-level sends first gather handles
 * to the components they address, then pass them to Dispatch, which delivers the message and
 * reports when no receiver had the method. Because gathering ends before the first call, the
 * receiver list stays fixed even if a handler changes the hierarchy. CallMethod does no gathering,
 * guarding or logging and leaves the outcome to its caller.
 */
#include "engine/core/message.h"

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_node.h"
#include "engine/core/scratch_buffer.h"

namespace engine::messages {

namespace {

// Appends the node's own components in index order, then each child's subtree. Handles are stored
// instead of raw pointers because a handler may destroy a component that is still waiting in the
// list.
void CollectComponents(SceneNode* node, std::vector<Ref<Component>>& out, bool subtree) {
  for (std::size_t i = 0; i < node->ComponentCount(); ++i) out.emplace_back(node->ComponentAt(i));
  if (subtree)
    for (std::size_t i = 0; i < node->ChildCount(); ++i)
      CollectComponents(node->Child(i), out, true);
}

// Delivers to each live component that has the method; true when one had it.
bool Deliver(const std::vector<Ref<Component>>& receivers, std::string_view name,
             const MessageValue* arg) {
  bool received = false;
  for (const auto& ref : receivers) {
    // Null once an earlier handler has destroyed the component, which is then passed over.
    Component* c = ref.Get();
    if (!c) continue;
    const ClassInfo* cls = c->Class();
    const MethodInfo* m = cls ? cls->FindMethod(name) : nullptr;
    if (!m) continue;
    // Set before the call, so a handler that throws or rejects the argument still counts as a
    // receiver and no "has no receiver" error follows.
    received = true;
    Lifecycle::Guard(c, [&] {
      // The cast to void* yields the address of the complete object, the starting point Upcast
      // needs to reach the class that owns the method; with multiple inheritance the two addresses
      // can differ.
      void* self = cls->Upcast(dynamic_cast<void*>(c), *m->owner);
      if (!m->invoke(self, arg))
        Debug::LogError("Failed to call function " + std::string(name) + " of class " +
                            cls->ShortName() + ": the argument does not match its parameter.",
                        c);
    });
  }
  return received;
}

bool Dispatch(const char* kind, SceneNode* node, std::vector<Ref<Component>>& receivers,
              std::string_view name, const MessageValue* arg, SendMessageOptions options) {
  // Taken before delivery because a handler may destroy the node; the error below then gets null
  // as its context, not a dangling pointer.
  Ref<SceneNode> ref(node);
  bool received = Deliver(receivers, name, arg);
  if (!received && options == SendMessageOptions::RequireReceiver)
    Debug::LogError(std::string(kind) + " " + std::string(name) + " has no receiver!", ref.Get());
  return received;
}

}  // namespace

bool Send(SceneNode* node, std::string_view name, const MessageValue* arg,
          SendMessageOptions options) {
  if (!node || node->IsDestroyed()) return false;
  ScratchLease<std::vector<Ref<Component>>> receivers;
  CollectComponents(node, *receivers, false);
  return Dispatch("SendMessage", node, *receivers, name, arg, options);
}

bool Broadcast(SceneNode* node, std::string_view name, const MessageValue* arg,
               SendMessageOptions options) {
  if (!node || node->IsDestroyed()) return false;
  ScratchLease<std::vector<Ref<Component>>> receivers;
  CollectComponents(node, *receivers, true);
  return Dispatch("BroadcastMessage", node, *receivers, name, arg, options);
}

bool SendUpwards(SceneNode* node, std::string_view name, const MessageValue* arg,
                 SendMessageOptions options) {
  if (!node || node->IsDestroyed()) return false;
  ScratchLease<std::vector<Ref<Component>>> receivers;
  for (SceneNode* n = node; n; n = n->Parent()) CollectComponents(n, *receivers, false);
  return Dispatch("SendMessageUpwards", node, *receivers, name, arg, options);
}

// The component must not be null, as it is used without a check.
bool CallMethod(Component* component, std::string_view name, const MessageValue* arg) {
  const ClassInfo* cls = component->Class();
  const MethodInfo* m = cls ? cls->FindMethod(name) : nullptr;
  if (!m) return false;
  void* self = cls->Upcast(dynamic_cast<void*>(component), *m->owner);
  return m->invoke(self, arg);
}

}  // namespace engine::messages
