// What a component on a node says about the node's size to the layout groups above it: minimum,
// preferred and flexible sizes per axis (0 x, 1 y); a negative value says nothing. Of several
// sources on a node the one of highest priority that says something wins per value.
#pragma once

namespace engine {

class LayoutSizeSource {
 public:
  virtual ~LayoutSizeSource() = default;
  virtual float MinSize(int axis) const = 0;
  virtual float PreferredSize(int axis) const = 0;
  virtual float FlexibleSize(int axis) const = 0;
  virtual int LayoutPriority() const { return 0; }
};

}  // namespace engine
