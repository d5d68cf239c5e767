// The framework's presentation annotations: how the editor shows or picks a field's value. They
// only carry data for design-time tools; nothing at run time reads them. Attach them to a
// registered field with ClassBuilder::Annotate. A "type" is given by its registered full name.
#pragma once

#include <any>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/field_annotation.h"

namespace Quarn {

// Each use declares an empty class, so the annotation says all it has to say by being present on a
// field. The macro is undefined after the list to keep it out of files that include this header.
#define QUARN_MARKER_ANNOTATION(Name) \
  class Name : public engine::PropertyAttribute {};

QUARN_MARKER_ANNOTATION(AreaIndexAttribute)
QUARN_MARKER_ANNOTATION(AreaMaskAttribute)
QUARN_MARKER_ANNOTATION(AudioClipControlAttribute)
QUARN_MARKER_ANNOTATION(EnumFlagMaskAttribute)
QUARN_MARKER_ANNOTATION(GuidAttribute)
QUARN_MARKER_ANNOTATION(HideInNormalInspectorAttribute)
QUARN_MARKER_ANNOTATION(LayerFieldAttribute)
QUARN_MARKER_ANNOTATION(NavMeshAreaAttribute)
QUARN_MARKER_ANNOTATION(NegativeAttribute)
QUARN_MARKER_ANNOTATION(PositiveAttribute)
QUARN_MARKER_ANNOTATION(SerializedBinaryFormattedAttribute)
QUARN_MARKER_ANNOTATION(TagAttribute)
QUARN_MARKER_ANNOTATION(TimeOfDayAttribute)
QUARN_MARKER_ANNOTATION(TimeSpanAttribute)

#undef QUARN_MARKER_ANNOTATION

class AnimatorParameterAttribute : public engine::PropertyAttribute {
 public:
  // `type` is the animator parameter type's value (float, int, bool or trigger).
  explicit AnimatorParameterAttribute(int parameterType) : type(parameterType) {}
  int type;
  std::string Target;
};

class AnimatorStateAttribute : public engine::PropertyAttribute {
 public:
  std::string Target;
};

// Holds its bounds as doubles, where MinMaxRangeAttribute keeps floats. They are neither checked
// nor swapped, so a minimum above the maximum is stored as given.
class ClampAttribute : public engine::PropertyAttribute {
 public:
  ClampAttribute(double minimum, double maximum) : min(minimum), max(maximum) {}
  double min, max;
};

class DisableIfAttribute : public engine::PropertyAttribute {
 public:
  // With one argument the condition is "property is true"; passing false as the second asks for
  // the opposite state.
  explicit DisableIfAttribute(std::string propertyName, bool value = true)
      : PropertyName(std::move(propertyName)), Value(value) {}
  std::string PropertyName;
  bool Value;
};

// Carries the same data as DisableIfAttribute. Only the class tells a tool which effect is meant,
// so the two must stay separate types.
class HideIfAttribute : public engine::PropertyAttribute {
 public:
  explicit HideIfAttribute(std::string propertyName, bool value = true)
      : PropertyName(std::move(propertyName)), Value(value) {}
  std::string PropertyName;
  bool Value;
};

// Plain: not a drawing annotation.
class DisallowMultipleComponent : public engine::FieldAnnotation {
 public:
  explicit DisallowMultipleComponent(std::string typeName) : type(std::move(typeName)) {}
  std::string type;
};

// Unlike DisableIfAttribute and HideIfAttribute, the value has no default, so each use must state
// it.
class FadeGroupAttribute : public engine::PropertyAttribute {
 public:
  FadeGroupAttribute(std::string property, bool value)
      : targetProperty(std::move(property)), targetValue(value) {}
  std::string targetProperty;
  bool targetValue;
};

class IntPopupAttribute : public engine::PropertyAttribute {
 public:
  explicit IntPopupAttribute(std::vector<int> v) : values(std::move(v)) {}
  std::vector<int> values;
};

class LocalizedStringAttribute : public engine::PropertyAttribute {
 public:
  std::string Comment;
};

class MinMaxRangeAttribute : public engine::PropertyAttribute {
 public:
  MinMaxRangeAttribute(float minimum, float maximum) : min(minimum), max(maximum) {}
  float min, max;
};

class MinMaxSliderAttribute : public engine::PropertyAttribute {
 public:
  // The arguments come minimum first although max is declared first. The initialiser list follows
  // the declaration, because members are initialised in that order: (0, 10) leaves max at 10 and
  // min at 0. Code that relies on the member layout must expect max first.
  MinMaxSliderAttribute(float minimum, float maximum) : max(maximum), min(minimum) {}
  float max, min;  // stored max first
};

class NameAttribute : public engine::PropertyAttribute {
 public:
  explicit NameAttribute(std::string n) : name(std::move(n)) {}
  std::string name;
};

// Adds no data of its own: the number goes to the base, and the separate class is what tells it
// apart from a plain SpaceAttribute.
class PostSpaceAttribute : public engine::SpaceAttribute {
 public:
  explicit PostSpaceAttribute(float h) : engine::SpaceAttribute(h) {}
};

class PreviewAttribute : public engine::PropertyAttribute {
 public:
  explicit PreviewAttribute(std::string typeName = {}) : type(std::move(typeName)) {}
  std::string type;
};

// Plain: not a drawing annotation.
class QualitySettingAttribute : public engine::FieldAnnotation {
 public:
  std::string Key;
  // Lets one class carry a default of any copyable type. It is empty until assigned, and a reader
  // must any_cast to the exact stored type: an int 3 cannot be read as a float.
  std::any DefaultValue;
  std::string Type;
};

class RangeLabelAttribute : public engine::PropertyAttribute {
 public:
  // The names follow the order of the bounds, so (0, 1, "Low", "High") ties "Low" to 0 and "High"
  // to 1.
  RangeLabelAttribute(float minimum, float maximum, std::string minLabel, std::string maxLabel)
      : min(minimum), max(maximum), minName(std::move(minLabel)), maxName(std::move(maxLabel)) {}
  float min, max;
  std::string minName, maxName;
};

class ReorderableListAttribute : public engine::PropertyAttribute {
 public:
  // The four switches are positional, so turning off only the remove button takes (true, true,
  // true, false).
  explicit ReorderableListAttribute(bool isDraggable = true, bool header = true,
                                    bool addButton = true, bool removeButton = true)
      : draggable(isDraggable),
        displayHeader(header),
        displayAddButton(addButton),
        displayRemoveButton(removeButton) {}
  bool draggable, displayHeader, displayAddButton, displayRemoveButton;
};

class SpinnerAttribute : public engine::PropertyAttribute {
 public:
  explicit SpinnerAttribute(float s) : steps(s) {}
  float steps;
};

class StringPopupAttribute : public engine::PropertyAttribute {
 public:
  explicit StringPopupAttribute(std::vector<std::string> s) : strings(std::move(s)) {}
  // Only this form sets allowCustomValue; the one-argument constructor leaves it false.
  StringPopupAttribute(bool allowCustom, std::vector<std::string> s)
      : allowCustomValue(allowCustom), strings(std::move(s)) {}
  bool allowCustomValue = false;
  std::vector<std::string> strings;
};

class TypeSelectionAttribute : public engine::PropertyAttribute {
 public:
  explicit TypeSelectionAttribute(std::string typeName) : type(std::move(typeName)) {}
  std::string type;
};

class WindowFieldAttribute : public engine::PropertyAttribute {
 public:
  // Without an argument the annotation still carries a type name, where TypeSelectionAttribute
  // requires one to be given.
  explicit WindowFieldAttribute(std::string typeName = "IWindow") : type(std::move(typeName)) {}
  std::string type;
};

}  // namespace Quarn
