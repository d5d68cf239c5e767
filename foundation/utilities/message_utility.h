// Named messages to the scripts of one node (send) or of a node and its descendants
// (broadcast). Without options a receiver is required.
#pragma once

#include <string_view>

#include "engine/core/scene_node.h"

namespace Quarn {

class MessageUtility {
 public:
  static bool CanSendMessage() { return true; }

  static void SendMessage(
      engine::SceneNode* receiver, std::string_view message,
      engine::SendMessageOptions options = engine::SendMessageOptions::RequireReceiver) {
    receiver->SendMessage(message, options);
  }
  static void SendMessage(
      engine::SceneNode* receiver, std::string_view message, const engine::MessageValue& value,
      engine::SendMessageOptions options = engine::SendMessageOptions::RequireReceiver) {
    receiver->SendMessage(message, value, options);
  }
  static void BroadcastMessage(
      engine::SceneNode* receiver, std::string_view message,
      engine::SendMessageOptions options = engine::SendMessageOptions::RequireReceiver) {
    receiver->BroadcastMessage(message, options);
  }
  static void BroadcastMessage(
      engine::SceneNode* receiver, std::string_view message, const engine::MessageValue& value,
      engine::SendMessageOptions options = engine::SendMessageOptions::RequireReceiver) {
    receiver->BroadcastMessage(message, value, options);
  }
};

}  // namespace Quarn
