/*
 * Stores the new amount before notifying, so listeners already read it.
 */
#include "backend/modules/player/currency_model.h"

namespace Orlin::Backend {

void CurrencyModel::SetCurrent(double value) {
  const double old = current_;
  current_ = value;
  onChange_.Invoke(old, value);
}

}  // namespace Orlin::Backend
