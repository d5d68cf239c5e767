// What the menu manager asks of every modal dialog.
#pragma once

#include <functional>

namespace Quarn {

class IModalDialog {
 public:
  virtual ~IModalDialog() = default;
  virtual bool IsHiding() const = 0;
  virtual bool IsActive() const = 0;
  virtual bool UseBackButton() const = 0;
  virtual bool HideCurrentMenu() const = 0;
  virtual bool Hide(std::function<void()> onComplete) = 0;
  virtual void HideImmediately() = 0;
};

}  // namespace Quarn
