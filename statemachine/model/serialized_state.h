// A state: a node whose ordered actions run while it is current, and whose outgoing
// transitions are told when it is entered, updated and left. Owns its actions.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "statemachine/graphs/serialized_node.h"
#include "statemachine/model/serialized_action.h"
#include "statemachine/model/state_machine_interfaces.h"

namespace Quarn::StateMachine {

class SerializedState : public Graphs::SerializedNode, public IState {
 public:
  SerializedState() = default;

  // The action classes the editor lets the state hold.
  virtual std::vector<const engine::ClassInfo*> ActionTypes() const;
  SerializedStateMachine* ParentStateMachine() const override;
  int NumActions() const override { return static_cast<int>(actions.size()); }
  // Null outside the list.
  SerializedAction* GetActionAt(int index) const override;
  // The first present action of class T (or derived from it); null when there is none.
  template <class T>
  T* GetAction() const {
    for (const auto& action : actions)
      if (auto* typed = dynamic_cast<T*>(action.get()); typed && !action->IsDestroyed())
        return typed;
    return nullptr;
  }
  template <class T>
  void GetActions(std::vector<T*>& list) const {
    for (const auto& action : actions)
      if (auto* typed = dynamic_cast<T*>(action.get()); typed && !action->IsDestroyed())
        list.push_back(typed);
  }
  void AddAction(std::shared_ptr<SerializedAction> action);

  // Actions' hooks in list order (present and enabled ones), then the state's own transitions.
  void OnEnter() override;
  void OnExit() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnFixedUpdate() override;
  void OnAnimatorIK(int layer) override;
  // The actions' wrappers in order, then the wrappers of each transition's conditions.
  virtual void CollectObjectsUsingParameters(std::vector<Parameters::AbstractParameter*>& list);
  // The state's transitions that use the parameter, then the state itself when any of its
  // actions or transitions does.
  virtual void CollectObjectsUsingParameter(std::string_view name,
                                            std::vector<engine::Object*>& list);
  virtual bool IsUsingParameter(std::string_view name);

  std::shared_ptr<Graphs::SerializedNode> Instantiate(Graphs::SerializedGraph& graph,
                                                      engine::HideFlags hideFlags) override;

  void OnEnable() override;

  ORLIN_REFLECT(SerializedState);

 protected:
  void OnDestroy() override;

  std::vector<std::shared_ptr<SerializedAction>> actions;

 private:
  template <class F>
  void ForEachAction(F&& f) const;
  template <class F>
  void ForEachTransition(F&& f) const;
};

}  // namespace Quarn::StateMachine

ORLIN_DECLARE_TYPE(Quarn::StateMachine::SerializedState)
