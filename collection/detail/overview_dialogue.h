// A minimal dialog that holds the one record it was shown with; its content comes from the
// scene. Nothing in the game opens these.
#pragma once

#include <memory>
#include <utility>

#include "hud/abstract_dialog.h"

namespace Orlin::UI {

template <class T, class Record>
class OverviewDialogue : public AbstractDialog<T> {
 public:
  void Show(std::shared_ptr<Record> record) {
    this->ShowInternal(nullptr, nullptr);
    shown = std::move(record);
  }

 protected:
  void UpdateDataInternal() override {}
  const std::shared_ptr<Record>& ShownRecord() const { return shown; }

 private:
  std::shared_ptr<Record> shown;
};

}  // namespace Orlin::UI
