// Build information and per-build key/value settings, read at run time from the
// "RuntimePlayerSettings" resource that the build fills. The first pair with a key counts; an
// empty value reads as the caller's default although HasKey is true. Numbers are read in the
// invariant culture, so a value means the same on every device. Secrets (such as
// "twitterSecret") are left empty in shipped content.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/type_registry.h"

namespace Quarn {

class RuntimePlayerSettings : public engine::DataAsset {
 public:
  struct Pair {
    std::string key;
    std::string value;

    ORLIN_REFLECT(Pair);
  };

  static constexpr const char* fileName = "RuntimePlayerSettings";

  RuntimePlayerSettings() = default;

  // The loaded resource; null when the build has none.
  static RuntimePlayerSettings* Instance();

  // The field when not empty, else the pair of the same name ("companyName", ...). Like every
  // static read, they throw NullReferenceException when the resource is missing.
  static std::string CompanyName();
  static std::string ProductName();
  static std::string BundleIdentifier();
  static std::string BundleVersion();

  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static std::string Get(const std::string& key, const std::string& defaultValue = "");
  // "True" or "False" in any letter case.
  static bool GetBool(const std::string& key, bool defaultValue = false);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static bool HasKey(const std::string& key);

  // The first pair's value when it is not empty, else defaultData.
  std::string GetData(const std::string& key, const std::string& defaultData) const;
  // The first pair with the key; null when none.
  const Pair* GetData(const std::string& key) const;
  bool HasKeyInternal(const std::string& key) const;

  std::string companyName;
  std::string productName;
  std::string bundleVersion;
  std::string bundleIdentifier;
  std::vector<Pair> data;

  ORLIN_REFLECT(RuntimePlayerSettings);
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::RuntimePlayerSettings)
ORLIN_DECLARE_TYPE(Quarn::RuntimePlayerSettings::Pair)
