// The install-attribution client: started once with the developer key the backend delivers.
// The key is a credential: LocalAttributionService keeps it only to tell that one was given and
// never writes it to its call record or the log.
#pragma once

#include <string>
#include <vector>

#include "engine/services/service_calls.h"

namespace engine::services {

class IAttributionService {
 public:
  virtual ~IAttributionService() = default;
  virtual void SetDevKey(const std::string& devKey) = 0;
  // Starts the client; `callbackReceiver` names the scene object that takes its callbacks.
  virtual void Initialize(const std::string& devKey, const std::string& callbackReceiver) = 0;
  virtual bool IsStarted() const = 0;
};

class LocalAttributionService final : public IAttributionService {
 public:
  void SetDevKey(const std::string& devKey) override;
  void Initialize(const std::string& devKey, const std::string& callbackReceiver) override;
  bool IsStarted() const override { return started_; }
  bool HasDevKey() const { return !devKey_.empty(); }
  // True when the key given to Initialize equals `key` (tests compare without exposing it).
  bool DevKeyIs(const std::string& key) const { return devKey_ == key; }

  const std::vector<CallRecord>& Calls() const { return calls_.Calls(); }

 private:
  std::string devKey_;
  bool started_ = false;
  ServiceCalls calls_;
};

}  // namespace engine::services
