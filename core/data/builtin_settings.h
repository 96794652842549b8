// The built-in settings file "Assets/Config/BuiltinSettings.json": the values the game ships with
// that its scene data would otherwise carry (log switches, the debug flag, ids and secrets), kept
// out of the code. One JSON object of names to values; true/false become Bool values, whole
// numbers Int, other numbers Float, texts String (the same mapping the version file's "config"
// object gets). Values here are defaults: a value set in the scene wins.
#pragma once

#include <string>
#include <vector>

#include "core/collections/vyq_typed_dictionaries.h"
#include "core/data/vyq_group.h"

namespace BuiltinSettings {
inline constexpr const char* AssetPath = "Assets/Config/BuiltinSettings.json";

/// The file's values in file order; empty (logged) when the file is missing or not a JSON object.
/// A value of another kind (array, object, null) is logged and skipped.
std::vector<VYQGroup> Load(const std::string& assetPath = AssetPath);
/// Adds every loaded value whose name the dictionary does not hold yet; returns how many.
int MergeInto(VYQGroupDictionary& dictionary, const std::string& assetPath = AssetPath);
}  // namespace BuiltinSettings
