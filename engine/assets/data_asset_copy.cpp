/*
 * Copies a data asset through the type registry: a fresh instance of its class receives each saved
 * field, then the name, and then OnEnable runs.
 */
#include "engine/assets/data_asset_copy.h"

#include "engine/core/log.h"

namespace engine {

std::shared_ptr<DataAsset> CopyDataAsset(const DataAsset& original) {
  const ClassInfo* cls = original.Class();
  if (!cls || cls->IsAbstract()) return nullptr;
  AnyObject object = cls->Create();
  if (!object) return nullptr;
  auto* copy = static_cast<DataAsset*>(cls->Upcast(object.ptr.get(), ClassOf<DataAsset>()));
  // The original as its most-derived class, the layout every field address is taken from.
  const void* from = dynamic_cast<const void*>(&original);
  for (const FieldInfo* field : cls->AllFields()) {
    // A type without a copy function leaves its field at the default.
    if ((field->flags & (kNotInScene | kNonSerialized)) || !field->type->copy) continue;
    // A field's address is relative to its declaring class, so both objects are upcast to that
    // owner first.
    const void* src = field->AddressIn(cls->Upcast(const_cast<void*>(from), *field->owner));
    void* dst = field->AddressIn(cls->Upcast(object.ptr.get(), *field->owner));
    field->type->copy(dst, src);
  }
  copy->SetName(original.Name());
  std::shared_ptr<DataAsset> asset(object.ptr, copy);
  try {
    asset->OnEnable();
  } catch (...) {
    Debug::LogException(std::current_exception(), asset.get());
  }
  return asset;
}

}  // namespace engine
