// Annotations carried by registered fields for design-time tools (inspectors, asset checks).
// Nothing at run time reads them; the type registry only keeps them with the field.
#pragma once

namespace engine {

class FieldAnnotation {
 public:
  virtual ~FieldAnnotation() = default;
};

// Tells the editor how to draw a field.
class PropertyAttribute : public FieldAnnotation {};

// Leaves vertical space before a field in the editor.
class SpaceAttribute : public PropertyAttribute {
 public:
  SpaceAttribute() = default;
  explicit SpaceAttribute(float h) : height(h) {}
  float height = 8.0f;
};

}  // namespace engine
