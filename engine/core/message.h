// Named messages: a call by method name to every component of a node (send), of a node and its
// descendants (broadcast, depth first, the node first) or of a node and its ancestors (upwards).
// Receivers are the methods registered with ClassBuilder::Method in the components' classes
// (and their base classes). A message reaches components whether or not they are enabled or
// their node is active.
#pragma once

#include <string_view>

#include "engine/core/type_registry.h"

namespace engine {

class Component;
class SceneNode;

enum class SendMessageOptions {
  RequireReceiver,      // a message nobody answers logs an error
  DontRequireReceiver,  // a message nobody answers is silently dropped
};

namespace messages {
// Each returns whether some component received the message. An exception thrown by a handler
// is logged with the component as context and the message goes on to the next receiver.
bool Send(SceneNode* node, std::string_view name, const MessageValue* arg,
          SendMessageOptions options);
bool Broadcast(SceneNode* node, std::string_view name, const MessageValue* arg,
               SendMessageOptions options);
bool SendUpwards(SceneNode* node, std::string_view name, const MessageValue* arg,
                 SendMessageOptions options);
// Calls the named method on one component; false when it has no such method or the argument
// does not fit. Exceptions propagate.
bool CallMethod(Component* component, std::string_view name, const MessageValue* arg);
}  // namespace messages

}  // namespace engine
