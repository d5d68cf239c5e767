// Field verifiers: checks a design-time tool runs over marked fields. Each gets the field's
// current value and answers whether it passes, adding at most one message when it does not.
// Attach them to a registered field with ClassBuilder::Annotate; nothing at run time runs them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/field_annotation.h"
#include "engine/core/type_registry.h"

namespace engine {
class Object;
}

namespace Quarn {

enum class MessageSeverity { Internal = 1, Info = 2, Warning = 3, Error = 4 };

// A value of any registered kind, or none. Viewed, not owned.
struct FieldValue {
  const engine::TypeDesc* type = nullptr;  // null: none
  const void* address = nullptr;

  static FieldValue None() { return {}; }
  template <class T>
  static FieldValue Of(const T& value) {
    return {&engine::TypeOf<T>(), &value};
  }
  // The value of `field` in `object` (which points at the field's declaring class).
  static FieldValue In(const engine::FieldInfo& field, const void* object) {
    return {field.type, field.AddressIn(object)};
  }

  // None, an empty object pointer, or an engine object that is missing or destroyed.
  bool IsNone() const;
  bool IsText() const { return type && type->kind == engine::TypeKind::String; }
  const std::string& Text() const { return *static_cast<const std::string*>(address); }
};

class AbstractVerifyFieldAttribute : public engine::FieldAnnotation {
 public:
  struct Message {
    Message(std::string text, MessageSeverity level, const engine::Object* where = nullptr)
        : severity(level), message(std::move(text)), context(where) {}
    MessageSeverity severity;
    std::string message;
    const engine::Object* context;
  };

  MessageSeverity Severity() const { return severity; }
  void SetSeverity(MessageSeverity s) { severity = s; }

  virtual bool Verify(const FieldValue& value, std::vector<Message>& messages) const = 0;

 protected:
  MessageSeverity severity = MessageSeverity::Error;
};

class VerifyContiguousAttribute : public AbstractVerifyFieldAttribute {
 public:
  bool Verify(const FieldValue& value, std::vector<Message>& messages) const override;
};

// The four number checks compare an int or a float with a limit; any other value fails.
class VerifyNumberAttribute : public AbstractVerifyFieldAttribute {
 public:
  bool Verify(const FieldValue& value, std::vector<Message>& messages) const override;

 protected:
  explicit VerifyNumberAttribute(float limit) : limit_(limit) {}
  virtual bool Passes(float number) const = 0;
  virtual const char* FailureText() const = 0;
  float limit_;
};

class VerifyGreaterAttribute : public VerifyNumberAttribute {
 public:
  explicit VerifyGreaterAttribute(float value) : VerifyNumberAttribute(value) {}

 protected:
  bool Passes(float number) const override { return number > limit_; }
  const char* FailureText() const override {
    return "The number value can not be less or equal than ";
  }
};

class VerifyGreaterOrEqualAttribute : public VerifyNumberAttribute {
 public:
  explicit VerifyGreaterOrEqualAttribute(float value) : VerifyNumberAttribute(value) {}

 protected:
  bool Passes(float number) const override { return number >= limit_; }
  const char* FailureText() const override { return "The number value can not be less than "; }
};

class VerifyLessAttribute : public VerifyNumberAttribute {
 public:
  explicit VerifyLessAttribute(float value) : VerifyNumberAttribute(value) {}

 protected:
  bool Passes(float number) const override { return number < limit_; }
  const char* FailureText() const override {
    return "The number value can not be greater or equal than ";
  }
};

class VerifyLessOrEqualAttribute : public VerifyNumberAttribute {
 public:
  explicit VerifyLessOrEqualAttribute(float value) : VerifyNumberAttribute(value) {}

 protected:
  bool Passes(float number) const override { return number <= limit_; }
  const char* FailureText() const override { return "The number value can not be greater than "; }
};

class VerifyNotEmptyAttribute : public AbstractVerifyFieldAttribute {
 public:
  bool Verify(const FieldValue& value, std::vector<Message>& messages) const override;
};

class VerifyNotNullAttribute : public AbstractVerifyFieldAttribute {
 public:
  bool Verify(const FieldValue& value, std::vector<Message>& messages) const override;
};

class VerifyNotNullOrEmpty : public AbstractVerifyFieldAttribute {
 public:
  bool Verify(const FieldValue& value, std::vector<Message>& messages) const override;
};

}  // namespace Quarn
