// The text data tables as the level tools need them: a table file kept line by line (comments and
// row order stay as they are), rows looked up and replaced by Id, and the shipped map levels
// resolved to their layout files, level times and the default bomb time.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lvl {

class TableFile {
 public:
  /// Reads a table; false (with `error`) when it cannot be read.
  bool Load(const std::string& path, std::string* error = nullptr);
  /// Writes it atomically (a temp file, then a rename).
  bool Save(const std::string& path, std::string* error = nullptr) const;

  /// The cells of the row with this Id (cell 0 is the empty leading cell), or none.
  std::optional<std::vector<std::string>> Row(int id) const;
  /// Every data row's cells, in file order.
  std::vector<std::vector<std::string>> Rows() const;
  /// Replaces the row with the same Id (cells[1]) or appends it after the last row.
  void Put(const std::vector<std::string>& cells);
  /// Removes every data row whose Id is at least `id`.
  void DropFrom(int id);
  /// Removes the data row with this Id.
  void DropRow(int id);
  /// The value of a "CommonInfo" row by its Key (cell 3), or none.
  std::optional<std::string> CommonValue(const std::string& key) const;
  /// Sets the Value of a "CommonInfo" row by its Key; false when the table has no such row.
  bool SetCommonValue(const std::string& key, const std::string& value);

 private:
  std::vector<std::string> lines_;
};

/// The folder the data tables sit in below an assets root.
std::string TablesDir(const std::string& assetsRoot);
/// The layout file of an EntityInfo asset name below an assets root.
std::string LayoutPath(const std::string& assetsRoot, const std::string& assetName);

struct MapLevel {
  int id = 0;
  int entityId = 0;
  std::string resourceGroup;
  int difficulty = 1;
  int levelTime = 0;
  int newElementType = 0;
  std::string layoutPath;
  float defaultBombTime = 30;
};

/// A map level of the tables under the given roots (each file is taken from the first root that
/// has it, as the game's override folders work), or none with `error` saying why.
std::optional<MapLevel> FindMapLevel(const std::vector<std::string>& roots, int mapId, std::string* error);
/// The Ids of every map level there, in table order.
std::vector<int> MapLevelIds(const std::vector<std::string>& roots);
/// The file below the first root that has `relative` (the last root's path when none has it).
std::string ResolveFile(const std::vector<std::string>& roots, const std::string& relative);

}  // namespace lvl
