/*
 * Registers the placement type and binds its fields to their serialized names. These strings must
 * match the keys in the title data, whatever the members are called.
 */
#include "backend/modules/ads/advertisement_video_data.h"

ORLIN_DEFINE_TYPE(Orlin::Backend::AdvertisementVideoData, engine::NoBase,
                  "Orlin.Backend.AdvertisementVideoData")

namespace Orlin::Backend {

void AdvertisementVideoData::Reflect(engine::ClassBuilder<AdvertisementVideoData>& b) {
  b.Field<&AdvertisementVideoData::PlacementId>("PlacementId")
      .Field<&AdvertisementVideoData::Value>("Value")
      .Field<&AdvertisementVideoData::OperationType>("OperationType");
}

}  // namespace Orlin::Backend
