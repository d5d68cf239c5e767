/*
 * Implements checks that see a field only through its type descriptor and raw address, never
 * through its C++ type. Each Verify either returns true and leaves the message list alone, or
 * appends one message and returns false. A failing value is reported at the verifier's own
 * severity, while a value of a kind that VerifyContiguousAttribute or VerifyNotEmptyAttribute
 * cannot judge is reported as Internal. FieldValue::IsNone is the shared test for null.
 */
#include "foundation/annotations/field_verifiers.h"

#include <cstddef>

#include "engine/runtime/culture.h"
#include "engine/runtime/number_format.h"

namespace Quarn {

namespace {

// Callers dereference type.sequence right after this test, so the accessor must be set as well as
// the kind.
bool IsSequence(const engine::TypeDesc& type) {
  return (type.kind == engine::TypeKind::List || type.kind == engine::TypeKind::Array) &&
         type.sequence;
}

bool IsEnumerable(const FieldValue& value) {
  if (!value.type) return false;
  return IsSequence(*value.type) || value.type->kind == engine::TypeKind::String ||
         value.type->kind == engine::TypeKind::Dictionary;
}

// The number of elements of a collection, or -1 when the value is not one.
long long CollectionCount(const FieldValue& value) {
  if (!value.type) return -1;
  if (IsSequence(*value.type))
    return static_cast<long long>(value.type->sequence->size(value.address));
  if (value.type->kind == engine::TypeKind::Dictionary && value.type->dictionary)
    return static_cast<long long>(value.type->dictionary->size(value.address));
  return -1;
}

}  // namespace

// The address is checked first because the accessors below read through it. A number, text or list
// that has an address is not none, even when it is empty.
bool FieldValue::IsNone() const {
  if (!type || !address) return true;
  if (type->kind == engine::TypeKind::Object && type->objectPtr)
    return !type->objectPtr->get(address).ptr;
  if (type->kind == engine::TypeKind::EngineObject && type->engineObject)
    return type->engineObject->get(address) == nullptr;  // missing or destroyed
  return false;
}

bool VerifyContiguousAttribute::Verify(const FieldValue& value,
                                       std::vector<Message>& messages) const {
  if (!IsEnumerable(value) || value.IsNone()) {
    messages.emplace_back("VerifyContiguousAttribute can only be applied to enumerable types.",
                          MessageSeverity::Internal);
    return false;
  }
  if (!IsSequence(*value.type)) return true;  // texts and dictionaries hold no empty elements
  const engine::TypeDesc& element = value.type->element();
  const std::size_t n = value.type->sequence->size(value.address);
  for (std::size_t i = 0; i < n; ++i) {
    // Each element is wrapped as a value of its own so that IsNone judges it; numbers in a list
    // therefore pass. The loop stops at the first empty element, which keeps it to one message.
    if (FieldValue{&element, value.type->sequence->atConst(value.address, i)}.IsNone()) {
      messages.emplace_back("The list can not contain null elements.", severity);
      return false;
    }
  }
  return true;
}

bool VerifyNumberAttribute::Verify(const FieldValue& value, std::vector<Message>& messages) const {
  float number = 0.0f;
  bool isNumber = false;
  if (value.type && value.address) {
    if (value.type->kind == engine::TypeKind::Int32) {
      number = static_cast<float>(*static_cast<const std::int32_t*>(value.address));
      isNumber = true;
    } else if (value.type->kind == engine::TypeKind::Single) {
      number = *static_cast<const float*>(value.address);
      isNumber = true;
    }
  }
  // NaN fails all four subclasses, since its comparisons are false.
  if (isNumber && Passes(number)) return true;
  // The limit is written in the current culture, so 2.5 reads "2,5" under de-DE.
  messages.emplace_back(
      std::string(FailureText()) +
          engine::FormatNumber(limit_, "G", engine::CultureInfo::CurrentCulture()),
      severity);
  return false;
}

bool VerifyNotEmptyAttribute::Verify(const FieldValue& value,
                                     std::vector<Message>& messages) const {
  if (value.IsText()) {
    if (!value.Text().empty()) return true;
  } else if (const long long count = CollectionCount(value); count > 0) {
    // A count of 0 falls through to the "empty" message, as does -1 for a none value; -1 for
    // anything else, such as an int, means the check does not apply.
    return true;
  } else if (count < 0 && !value.IsNone()) {
    messages.emplace_back(
        "VerifyNotEmptyAttribute can only be applied to strings or collection types.",
        MessageSeverity::Internal);
    return false;
  }
  messages.emplace_back("The field value can not be empty.", severity);
  return false;
}

bool VerifyNotNullAttribute::Verify(const FieldValue& value, std::vector<Message>& messages) const {
  if (!value.IsNone()) return true;
  messages.emplace_back("The field value can not be null.", severity);
  return false;
}

bool VerifyNotNullOrEmpty::Verify(const FieldValue& value, std::vector<Message>& messages) const {
  // Fails on none and on empty text; an empty list or the number 0 passes.
  if (!value.IsNone() && !(value.IsText() && value.Text().empty())) return true;
  messages.emplace_back("The field string value can not be null or empty.", severity);
  return false;
}

}  // namespace Quarn
