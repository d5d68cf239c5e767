#include "foundation/geometry/cohen_sutherland.h"

namespace Quarn {

namespace {
constexpr int kMaxRounds = 8;
}  // namespace

std::uint8_t CohenSutherland::ComputeOutCode(const engine::Rect& extents, float x, float y) {
  std::uint8_t code = INSIDE;
  if (x < extents.xMin())
    code |= LEFT;
  else if (x > extents.xMax())
    code |= RIGHT;
  if (y < extents.yMin())
    code |= BOTTOM;
  else if (y > extents.yMax())
    code |= TOP;
  return code;
}

bool CohenSutherland::ClipLine(const engine::Rect& rect, glm::vec2 p1, glm::vec2 p2,
                               glm::vec2& outP1, glm::vec2& outP2) {
  outP1 = p1;
  outP2 = p2;
  std::uint8_t c1 = ComputeOutCode(rect, p1.x, p1.y);
  std::uint8_t c2 = ComputeOutCode(rect, p2.x, p2.y);
  // Each end is moved onto at most two edges; rounding can leave a crossing a hair outside the
  // next edge, so the rounds are bounded and a segment still outside then counts as outside.
  for (int round = 0; (c1 | c2) != 0; ++round) {
    if ((c1 & c2) != 0 || round == kMaxRounds) return false;
    const std::uint8_t c = c1 != 0 ? c1 : c2;
    glm::vec2 crossing;
    if (c & TOP) {
      crossing = {p1.x + (p2.x - p1.x) * (rect.yMax() - p1.y) / (p2.y - p1.y), rect.yMax()};
    } else if (c & BOTTOM) {
      crossing = {p1.x + (p2.x - p1.x) * (rect.yMin() - p1.y) / (p2.y - p1.y), rect.yMin()};
    } else if (c & RIGHT) {
      crossing = {rect.xMax(), p1.y + (p2.y - p1.y) * (rect.xMax() - p1.x) / (p2.x - p1.x)};
    } else {
      crossing = {rect.xMin(), p1.y + (p2.y - p1.y) * (rect.xMin() - p1.x) / (p2.x - p1.x)};
    }
    if (c == c1) {
      p1 = crossing;
      c1 = ComputeOutCode(rect, p1.x, p1.y);
    } else {
      p2 = crossing;
      c2 = ComputeOutCode(rect, p2.x, p2.y);
    }
  }
  outP1 = p1;
  outP2 = p2;
  return true;
}

}  // namespace Quarn
