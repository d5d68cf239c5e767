// A page of the developer console: a tab with its name, drawn while selected. Pages are found by
// type (every registered class that derives from IConsole and is not abstract), each made once
// with its constructor without arguments when a console is created.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"

namespace Quarn {

class IConsole {
 public:
  ORLIN_REFLECT(IConsole);
  virtual ~IConsole() = default;
  // The text of the page's tab.
  virtual std::string Name() const = 0;
  // Draws the page's controls (ImGui, inside the console's window).
  virtual void OnGUI() = 0;
  // Releases what the page holds (its subscriptions) when the console goes.
  virtual void Dispose() = 0;
};

// The base of the pages: the class's short name, nothing drawn, nothing to release.
class AbstractConsole : public IConsole {
 public:
  ORLIN_REFLECT(AbstractConsole);
  std::string Name() const override;
  void OnGUI() override {}
  void Dispose() override {}

 protected:
  AbstractConsole() = default;  // only its pages are made
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::IConsole)
ORLIN_DECLARE_TYPE(Quarn::AbstractConsole)
