/*
 * Holds the running fades in one list shared by all graphics. CrossFade drops the graphic's old
 * entry and adds a new one, and Advance, called by the frame pump, moves each entry on and removes
 * it once done. The pump is first put to use when a fade is actually needed.
 */
#include "engine/ui/controls/tint_fader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/frame_pump.h"
#include "engine/core/time.h"

namespace engine {

namespace {
struct Fade {
  Ref<Graphic> graphic;
  Color from{1.0f}, to{1.0f};
  float duration = 0.0f;
  float elapsed = 0.0f;
  bool ignoreTimeScale = true;
};

std::vector<Fade>& Fades() {
  static std::vector<Fade> fades;
  return fades;
}

void Advance() {
  std::vector<Fade>& fades = Fades();
  for (std::size_t i = 0; i < fades.size();) {
    Fade& f = fades[i];
    Graphic* g = f.graphic.Get();
    if (g) {
      f.elapsed +=
          static_cast<float>(f.ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
      // The duration is above zero because CrossFade queues no other kind. Fading 0.2 to 1.0 over
      // 0.5 s, 0.125 s in, gives t = 0.25 and a tint of 0.4.
      const float t = std::clamp(f.elapsed / f.duration, 0.0f, 1.0f);
      g->SetTint(f.from + (f.to - f.from) * t);
    }
    // Erasing shifts the next fade into slot i, so i advances only when the entry stays.
    if (!g || f.elapsed >= f.duration)
      fades.erase(fades.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

FramePump& Hook() {
  static FramePump hook(FramePhase::Animation, Advance, [] { Fades().clear(); });
  return hook;
}
}  // namespace

void TintFader::Stop(const Graphic* graphic) {
  std::erase_if(Fades(), [graphic](const Fade& f) { return f.graphic.Get() == graphic; });
}

bool TintFader::IsFading(const Graphic* graphic) {
  const auto& fades = Fades();
  return std::any_of(fades.begin(), fades.end(),
                     [graphic](const Fade& f) { return f.graphic.Get() == graphic; });
}

void TintFader::CrossFade(Graphic* graphic, const Color& target, float duration,
                          bool ignoreTimeScale, bool useAlpha) {
  if (!graphic) return;
  Stop(graphic);
  Color to = target;
  if (!useAlpha) to.a = graphic->Tint().a;
  // Written as a negation so that a NaN duration also sets the tint at once.
  if (!(duration > 0.0f) || !std::isfinite(duration)) {
    graphic->SetTint(to);
    return;
  }
  if (graphic->Tint() == to) return;
  Hook().Use();
  Fades().push_back({graphic, graphic->Tint(), to, duration, 0.0f, ignoreTimeScale});
}

}  // namespace engine
