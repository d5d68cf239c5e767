// One rewarded-video placement of the title data "advertisement_videos".
#pragma once

#include <string>

#include "engine/core/type_registry.h"

namespace Orlin::Backend {

enum class AdvertisementVideoOperationType : int { NONE = 0, ADD = 1, SUB = 2, MUL = 3, DIV = 4 };

enum class WatchAdResult : int { SUCCESS = 0, FAILED = 1, SKIPPED = 2 };

class AdvertisementVideoData {
 public:
  ORLIN_REFLECT(AdvertisementVideoData);

  std::string PlacementId;
  float Value = 0;  // the reward factor the reward dialogs apply
  AdvertisementVideoOperationType OperationType = AdvertisementVideoOperationType::NONE;
};

}  // namespace Orlin::Backend

ORLIN_ENUM(Orlin::Backend::AdvertisementVideoOperationType,
           "Orlin.Backend.AdvertisementVideoOperationType")
ORLIN_DECLARE_TYPE(Orlin::Backend::AdvertisementVideoData)
