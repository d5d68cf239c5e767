// The cross-reference check of a content folder (the sample game's designer-made data).
//
// It reads the backend's title data, catalogue and stores, the game-data tables of the
// configuration entry for the app's version, the framework's localization resource and the
// sprite folders, and reports every reference that leads nowhere: species, item sorts, sockets,
// consumables, boosters and trees named by other rows; reward tiers without a catalogue bundle
// holding "HC"; tree levels without their mole row; mole rewards and rerolls without their
// rewarded-video placement or store item; text keys built from rows without a text in each of
// the four languages; sprites the rows name that are not in their bundle.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orlin::content {

// Checks the content under `folder` for the app version text `appVersion` ("1.4.2"). Returns
// one message per fault, each naming the table, the row and what is missing; empty when the
// content is consistent.
std::vector<std::string> CheckContent(const std::filesystem::path& folder,
                                      const std::string& appVersion);

}  // namespace orlin::content
