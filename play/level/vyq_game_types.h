// Enumerations, records and colour rules shared by every piece of level play.
#pragma once

#include <cstdint>

#include "core/data/vyq_data_table_extension.h"
#include "engine/math/math.h"
#include "engine/scene/reflect.h"

/// Status of the level in play.
enum class GameEnumStatus : int32_t { None = 0, GameReady = 1, GamePlaying = 2, GamePause = 3, GameWin = 4, GameLose = 5 };

/// How a lost level goes on.
enum class GameRestartType : int32_t { None = -1, Retry = 0, Leave = 1, Rivive = 2, BombLose = 3, DoorCloseLose = 4 };

/// Colour of blocks, doors, gates, chains and walls. 0-99 plain, 100-199 star colours, 200 and up
/// taken by no door. Khaki_Star and Brown_Star are 120 and 121, not plain + 100.
enum class BlockColor : int32_t {
  None = -1,
  Red = 0,
  Blue = 1,
  Cyan = 2,
  DarkBlue = 3,
  DarkGreen = 4,
  Green = 5,
  Orange = 6,
  Pink = 7,
  Purple = 8,
  Yellow = 9,
  Khaki = 10,
  Brown = 11,
  Dark = 12,
  DarkNoMove = 13,
  Red_Star = 100,
  Blue_Star = 101,
  Cyan_Star = 102,
  DarkBlue_Star = 103,
  DarkGreen_Star = 104,
  Green_Star = 105,
  Orange_Star = 106,
  Pink_Star = 107,
  Purple_Star = 108,
  Yellow_Star = 109,
  Khaki_Star = 120,
  Brown_Star = 121,
};

enum class MoveConstraint : int32_t { None = 0, XLocked = 1, YLocked = 2 };

/// Lock of a door.
enum class DoorStatus : int32_t { None = 0, Lock = 1, Open = 2 };

enum class WallColor : int32_t { Purple_Left = 0, Purple_Right = 1 };

/// Chained, carrying a key, or neither; Locker names where a flying key lands.
enum class ChainLock_KeyType : int32_t { None = 0, ChainLock = 1, Key = 2, Locker = 3 };

enum class GameEffectType : int32_t {
  None = 0,
  EffectType_Chain = 1,
  EffectType_Ice = 2,
  EffectType_BrokenIce = 3,
  EffectType_Hammer = 4,
  EffectType_Bomb = 5,
};

/// Prop ids that level play acts on (entry prop, freeze, hammer, cleaner).
namespace LevelProps {
inline constexpr int32_t Entry = 3;
inline constexpr int32_t Freeze = 110;
inline constexpr int32_t Hammer = 111;
inline constexpr int32_t Cleaner = 112;
}  // namespace LevelProps

/// Payload of "Game_ActiveProp".
struct PropActive {
  int32_t prop = 0;
  bool active = false;
  PropActive() = default;
  PropActive(int32_t p, bool a) : prop(p), active(a) {}
};

/// Payload of "Game_UseProp": a world point in the in-game form's space and a colour.
struct PropUseData {
  int32_t prop = 0;
  eng::Vector3 position;
  BlockColor color = BlockColor::Red;
  PropUseData() = default;
  PropUseData(int32_t p, eng::Vector3 pos, BlockColor c) : prop(p), position(pos), color(c) {}
};

/// Level events travel on this channel of the event bus.
inline constexpr int kGameChannel = 40001;

namespace ColorRules {
/// A colour a layout may give a block, door, gate or chain.
bool IsKnown(BlockColor c);
bool IsStar(BlockColor c);
/// Whether a door of colour `door` takes a block that reports `block` (-1 for an iced block).
bool DoorTakes(BlockColor block, BlockColor door);
/// Whether a block that reports `block` sinks a gate of colour `gate`.
bool GateMatches(BlockColor block, BlockColor gate);
/// The plain colour a star colour is drawn in (Khaki_Star -> Khaki); plain colours unchanged.
BlockColor PlainOf(BlockColor c);
}  // namespace ColorRules

ENG_ENUM_NAMES(GameEnumStatus, {"None", 0}, {"GameReady", 1}, {"GamePlaying", 2}, {"GamePause", 3}, {"GameWin", 4},
               {"GameLose", 5})
ENG_ENUM_NAMES(BlockColor, {"None", -1}, {"Red", 0}, {"Blue", 1}, {"Cyan", 2}, {"DarkBlue", 3}, {"DarkGreen", 4},
               {"Green", 5}, {"Orange", 6}, {"Pink", 7}, {"Purple", 8}, {"Yellow", 9}, {"Khaki", 10}, {"Brown", 11},
               {"Dark", 12}, {"DarkNoMove", 13}, {"Red_Star", 100}, {"Blue_Star", 101}, {"Cyan_Star", 102},
               {"DarkBlue_Star", 103}, {"DarkGreen_Star", 104}, {"Green_Star", 105}, {"Orange_Star", 106},
               {"Pink_Star", 107}, {"Purple_Star", 108}, {"Yellow_Star", 109}, {"Khaki_Star", 120},
               {"Brown_Star", 121})
ENG_ENUM_NAMES(MoveConstraint, {"None", 0}, {"XLocked", 1}, {"YLocked", 2})
ENG_ENUM_NAMES(DoorStatus, {"None", 0}, {"Lock", 1}, {"Open", 2})
ENG_ENUM_NAMES(WallColor, {"Purple_Left", 0}, {"Purple_Right", 1})
ENG_ENUM_NAMES(ChainLock_KeyType, {"None", 0}, {"ChainLock", 1}, {"Key", 2}, {"Locker", 3})
ENG_ENUM_NAMES(GameEffectType, {"None", 0}, {"EffectType_Chain", 1}, {"EffectType_Ice", 2},
               {"EffectType_BrokenIce", 3}, {"EffectType_Hammer", 4}, {"EffectType_Bomb", 5})
ENG_ENUM_NAMES(DirectionRotation, {"Top", 0}, {"Left", 1}, {"Right", 2}, {"Bottom", 3})
