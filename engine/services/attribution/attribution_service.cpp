/*
 * Initialize records the call before it checks anything, so refused starts appear in the record
 * too. SetDevKey stores a key without starting the client.
 */
#include "engine/services/attribution/attribution_service.h"

#include "engine/core/log.h"

namespace engine::services {

void LocalAttributionService::SetDevKey(const std::string& devKey) {
  devKey_ = devKey;
  calls_.Call(
      "SetDevKey", {{"keyGiven", !devKey.empty()}}, [] {}, [](const ScriptedFailure&) {});
}

void LocalAttributionService::Initialize(const std::string& devKey,
                                         const std::string& callbackReceiver) {
  calls_.Call(
      "Initialize", {{"keyGiven", !devKey.empty()}, {"callbackReceiver", callbackReceiver}}, [] {},
      [](const ScriptedFailure&) {});
  if (devKey.empty()) {
    Debug::LogError("Attribution: cannot start without a developer key");
    return;
  }
  // A second start leaves the stored key as it was, even when it brings a different one.
  if (started_) {
    Debug::LogWarning("Attribution: already started");
    return;
  }
  devKey_ = devKey;
  started_ = true;
}

}  // namespace engine::services
