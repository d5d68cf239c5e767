/*
 * Parses a bundle's manifest into entries sorted by name, which Find then searches by bisection.
 * Parse checks each asset on its own and keeps going after a mistake, so one run reports the
 * problems of the whole manifest. A single error anywhere empties the entry list, so callers check
 * Ok before using Entries or Find.
 */
#include "engine/assets/bundle_manifest.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_paths.h"

namespace engine {

namespace {

using nlohmann::json;

// Reads an array of `n` finite numbers.
bool Numbers(const json& value, float* out, std::size_t n) {
  // The length must match exactly, and `out` must have room for `n` values. A failure partway
  // leaves the earlier ones written, so the caller uses them only on success.
  if (!value.is_array() || value.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!value[i].is_number()) return false;
    // The range is tested on the double, before narrowing, so what is stored is a finite float.
    const double d = value[i].get<double>();
    if (!std::isfinite(d) || std::abs(d) > 1e9) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

}  // namespace

BundleManifest BundleManifest::Parse(std::string_view text, const std::string& label) {
  BundleManifest m;
  // With exceptions turned off, malformed text comes back as a discarded value, which is tested
  // next.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    m.errors_.push_back(label + ": malformed JSON");
    return m;
  }
  if (!doc.is_object() || doc.size() != 1 || !doc.contains("assets") ||
      !doc["assets"].is_object()) {
    m.errors_.push_back(label + ": a manifest is an object with one key, \"assets\", an object");
    return m;
  }
  // A JSON object holds each key once, so entry names are unique and a search has at most one
  // match.
  for (const auto& [name, value] : doc["assets"].items()) {
    const std::string where = label + ": asset '" + name + "'";
    auto fail = [&](const std::string& key, const std::string& message) {
      m.errors_.push_back(where + (key.empty() ? "" : ", key '" + key + "'") + ": " + message);
    };
    if (name.empty()) {
      fail("", "the name is empty");
      continue;
    }
    if (!value.is_object()) {
      fail("", "expected an object with \"kind\" and \"file\"");
      continue;
    }
    BundleEntry entry;
    entry.name = name;
    // Cleared by any mistake in this asset while the remaining keys are still checked, so several
    // can be reported together.
    bool ok = true;
    const auto kind = value.find("kind");
    // A plain flag rather than an optional: GCC's optimiser warns about the optional here.
    bool known = false;
    if (kind != value.end() && kind->is_string()) {
      if (const auto k = AssetKindFromName(kind->get_ref<const std::string&>())) {
        entry.kind = *k;
        known = true;
      }
    }
    if (!known) {
      fail("kind",
           "expected one of text, json, texture, sprite, archetype, scene, data, controller, "
           "clip, audio, mixer");
      ok = false;
    }
    const auto file = value.find("file");
    if (file == value.end() || !file->is_string() ||
        !IsPlainRelativeName(file->get_ref<const std::string&>())) {
      fail("file", "expected a file name inside the bundle folder");
      ok = false;
    } else {
      entry.file = file->get<std::string>();
    }
    for (const auto& [key, v] : value.items()) {
      if (key == "kind" || key == "file") continue;
      const bool spriteKey =
          key == "rect" || key == "pivot" || key == "border" || key == "pixelsPerUnit";
      if (!spriteKey) {
        fail(key, "unknown key");
        ok = false;
        continue;
      }
      // When the kind itself was not recognised, sprite keys are not blamed for it; their values
      // are still checked below.
      if (known && entry.kind != AssetKind::Sprite) {
        fail(key, "only sprites take this key");
        ok = false;
        continue;
      }
      float n[4];
      if (key == "rect" && Numbers(v, n, 4)) {
        entry.sprite.rect = Rect(n[0], n[1], n[2], n[3]);
      } else if (key == "pivot" && Numbers(v, n, 2)) {
        entry.sprite.pivot = {n[0], n[1]};
      } else if (key == "border" && Numbers(v, n, 4)) {
        entry.sprite.border = {n[0], n[1], n[2], n[3]};
      } else if (key == "pixelsPerUnit" && v.is_number() && v.get<double>() > 0 &&
                 std::isfinite(v.get<double>())) {
        entry.sprite.pixelsPerUnit = v.get<float>();
      } else {
        // Reached when a sprite key has a value of the wrong shape; the key decides which shape
        // the message asks for.
        fail(key,
             key == "pixelsPerUnit"
                 ? "expected a positive number"
                 : "expected an array of " + std::string(key == "pivot" ? "2" : "4") + " numbers");
        ok = false;
      }
    }
    if (ok) m.entries_.push_back(std::move(entry));
  }
  if (!m.errors_.empty()) m.entries_.clear();  // nothing half-read
  // Find depends on this order and compares names in the same way.
  std::sort(m.entries_.begin(), m.entries_.end(),
            [](const BundleEntry& a, const BundleEntry& b) { return a.name < b.name; });
  return m;
}

const BundleEntry* BundleManifest::Find(std::string_view name) const {
  // The search stops at the first name not less than the one asked for, so equality must be tested
  // too: with 'a' and 'c' stored, 'b' lands on 'c' and gives null. The pointer refers into the
  // manifest's own list and must not outlive it.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                             [](const BundleEntry& e, std::string_view n) { return e.name < n; });
  return it != entries_.end() && it->name == name ? &*it : nullptr;
}

}  // namespace engine
