#pragma once
#include <cstdint>
#include <string_view>

namespace game {

/// The game's only access to the persistent store for progress and settings. Works on
/// `platform::Store::Current()`. All keys hold 32-bit ints; the switches hold 1 for on and 0
/// for off, and any other stored value reads as off.
class DataStorage {
 public:
  static constexpr std::string_view LevelPref = "Level";
  static constexpr std::string_view IsFirstRunPref = "IsFirstRun";
  static constexpr std::string_view IsHighQualityPref = "HighQuality";
  static constexpr std::string_view IsSoundOnPref = "SoundOn";
  static constexpr std::string_view IsMusicOnPref = "MusicOn";
  /// Whole seconds of play left of a break from ads, so that it outlasts a restart.
  static constexpr std::string_view DisableAdsSecondsLeftPref = "DisableAdsSecondsLeft";
  static constexpr int32_t FirstLevel = 1;

  DataStorage() = delete;

  /// True exactly once per install or cleared store: the read that finds the marker absent
  /// writes it.
  static bool IsFirstRun();

  /// Each switch read writes its default when the key is absent (off for high quality, on
  /// for sound and music), so the key exists after the first read.
  static bool IsHighQuality();
  static void SetHighQuality(bool on);
  static bool IsSoundOn();
  static void SetSoundOn(bool on);
  static bool IsMusicOn();
  static void SetMusicOn(bool on);

  /// The stored level, or `FirstLevel` when none is stored; writes nothing.
  static int32_t GetSavedLevel();
  static void SetLevel(int32_t level);
  /// True while the saved level is kept in memory only: the store refused to write it and
  /// tries again. Reads see the new level all the same.
  static bool IsLevelUnsaved();

  /// The stored seconds left of a break from ads; 0 when none is stored.
  static int32_t GetDisableAdsSecondsLeft();
  static void SetDisableAdsSecondsLeft(int32_t seconds);

 private:
  static bool ReadSwitch(std::string_view key, bool byDefault);
  static void WriteSwitch(std::string_view key, bool on);
};

}  // namespace game
