// An observable amount of one currency.
#pragma once

#include "backend/modules/player/currency_type.h"
#include "engine/core/event.h"

namespace Orlin::Backend {

class ICurrencyModel {
 public:
  virtual ~ICurrencyModel() = default;
  virtual CurrencyType Type() const = 0;
  virtual void SetType(CurrencyType type) = 0;
  virtual double Current() const = 0;
  // Stores the amount, then raises OnChange(old, new), also when it did not change.
  virtual void SetCurrent(double value) = 0;
  virtual engine::Event<double, double>& OnChange() = 0;
};

class CurrencyModel final : public ICurrencyModel {
 public:
  CurrencyType Type() const override { return type_; }
  void SetType(CurrencyType type) override { type_ = type; }
  double Current() const override { return current_; }
  void SetCurrent(double value) override;
  engine::Event<double, double>& OnChange() override { return onChange_; }

 private:
  double current_ = 0;
  CurrencyType type_ = CurrencyType::EcoPoints;
  engine::Event<double, double> onChange_;
};

}  // namespace Orlin::Backend
