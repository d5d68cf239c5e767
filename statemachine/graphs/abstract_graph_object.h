// The identity every state-machine asset shares (graphs, nodes, transitions, parameters,
// actions, conditions): a GUID text and its 32-bit hash, kept by the engine's copies, so that
// each object of a clone has the identity of the authored object it was made from.
#pragma once

#include <string>

#include "engine/assets/asset_types.h"
#include "statemachine/graphs/graph_interfaces.h"

namespace Quarn::Graphs {

class AbstractGraphObject : public engine::DataAsset, public IGraphObject {
 public:
  static constexpr int InvalidGuidHash = 0;
  static inline const std::string InvalidGuid;

  const std::string& Guid() override;
  int GuidHash() const override { return guidHash; }
  void InitGuid() override;
  // Hides the asset in the editor's hierarchy and makes its identity when it has none.
  void OnEnable() override;

  ORLIN_REFLECT(AbstractGraphObject);

 protected:
  AbstractGraphObject() = default;
  // Run once when the asset is destroyed, before it is marked destroyed: owners destroy what
  // they own here.
  virtual void OnDestroy() {}
  void DestroyNow() override;

  std::string guid = InvalidGuid;
  int guidHash = InvalidGuidHash;

 private:
  bool destroyHookRan_ = false;
};

}  // namespace Quarn::Graphs

ORLIN_DECLARE_TYPE(Quarn::Graphs::AbstractGraphObject)
