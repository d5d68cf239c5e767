// A player: its record and whether it is the local one.
#pragma once

#include <memory>

namespace Orlin::GameLogic {

class PlayerRecord;

class IPlayer {
 public:
  virtual ~IPlayer() = default;
  virtual const std::shared_ptr<PlayerRecord>& Record() const = 0;
  // Replaces the record: the old one forgets its player, the new one points at this player.
  virtual void SetRecord(std::shared_ptr<PlayerRecord> record) = 0;
  virtual bool IsLocalPlayer() const = 0;
};

// The base of players: holds the record.
class AbstractPlayer : public IPlayer {
 public:
  const std::shared_ptr<PlayerRecord>& Record() const override { return playerRecord; }
  void SetRecord(std::shared_ptr<PlayerRecord> record) override;
  bool IsLocalPlayer() const override { return false; }

 protected:
  std::shared_ptr<PlayerRecord> playerRecord;
};

}  // namespace Orlin::GameLogic
