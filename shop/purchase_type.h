// What a purchase is for. The member names are sent as analytics values.
#pragma once

#include <string_view>

namespace Orlin::Shop {

// The values are written out, so a member added in between does not shift the others.
enum class PurchaseType : int {
  None = 0,
  Free_Offer = 1,
  Consumable = 2,
  MoleReward = 3,
  OfflineScoreTripleReward = 4,
  DailyLogin = 5,
  HardCurrencyPurchase = 6,
  SoftCurrencyPurchase = 7,
  Offer = 8,
  RerollOffers = 9,
  RealMoney = 10,
  BundleOffer = 11,
};

// Every member has its case and there is no default, which lets a compiler warn when a new member
// is left out. The views point at string literals and stay valid for the whole run.
constexpr std::string_view PurchaseTypeName(PurchaseType type) {
  switch (type) {
    case PurchaseType::None:
      return "None";
    case PurchaseType::Free_Offer:
      return "Free_Offer";
    case PurchaseType::Consumable:
      return "Consumable";
    case PurchaseType::MoleReward:
      return "MoleReward";
    case PurchaseType::OfflineScoreTripleReward:
      return "OfflineScoreTripleReward";
    case PurchaseType::DailyLogin:
      return "DailyLogin";
    case PurchaseType::HardCurrencyPurchase:
      return "HardCurrencyPurchase";
    case PurchaseType::SoftCurrencyPurchase:
      return "SoftCurrencyPurchase";
    case PurchaseType::Offer:
      return "Offer";
    case PurchaseType::RerollOffers:
      return "RerollOffers";
    case PurchaseType::RealMoney:
      return "RealMoney";
    case PurchaseType::BundleOffer:
      return "BundleOffer";
  }
  // Reached only by a number outside the enum, such as 12 cast to PurchaseType.
  return "None";
}

}  // namespace Orlin::Shop
