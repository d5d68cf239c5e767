// The cross-reference check of a content folder (the sample game's designer-made data).
//
// The game data is loaded as start-up loads it: a game-data module reads the title data of the
// folder's backend and fetches every table of the configuration entry for the app version
// from the backend's content files. The check then reports every reference that leads
// nowhere: species, item sorts, sockets, consumables, boosters and trees named by other rows
// (rows switched off count as missing); reward tiers without a catalogue bundle holding "HC";
// tree levels without their mole row; mole rewards and rerolls without their rewarded-video
// placement or store item; text keys built from rows without a text in each of the four
// languages; names the framework's localizer looks up; sprites the rows name that are not in
// their bundle. The check runs before the module links items and sockets, which would
// silently drop what dangles.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orlin::content {

// Checks the content under `folder` for the app version text `appVersion` ("1.4.2"). Returns
// one message per fault, each naming the table, the row and what is missing; empty when the
// content is consistent. Needs an engine with a default settings store and a persistent data
// path, where the table cache is written; sets the game-data services while it runs.
std::vector<std::string> CheckContent(const std::filesystem::path& folder,
                                      const std::string& appVersion);

}  // namespace orlin::content
