/*
 * Keeps a tab-separated table as raw lines and splits a line into cells only when a lookup or an
 * edit needs them, so untouched lines keep their text and place. Lines that are empty, start with
 * # or hold no tab are not rows, and the lookups and edits pass over them. Edits stay in memory
 * until Save. FindMapLevel joins three such tables, going from a map level's row to its entity and
 * from there to the layout path.
 */
#include "tools/model/tables.h"

#include <filesystem>
#include <fstream>

namespace lvl {

namespace {

// Empty cells are kept, so positions stay fixed: a line of tab, 5, tab, x gives "", "5", "x". An
// empty line gives one empty cell.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> cells;
  std::string cur;
  for (char c : line) {
    if (c == '\t') {
      cells.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  cells.push_back(cur);
  return cells;
}

bool IsRow(const std::string& line) { return !line.empty() && line[0] != '#' && line.find('\t') != std::string::npos; }

// The whole cell must be a number: for "12a" stoi uses 2 of 3 characters, so there is no Id. Empty
// and out-of-range cells throw and also give none, which is how column header rows are told from
// data.
std::optional<int> IdOf(const std::vector<std::string>& cells) {
  if (cells.size() < 2) return std::nullopt;
  try {
    size_t used = 0;
    const int id = std::stoi(cells[1], &used);
    if (used != cells[1].size()) return std::nullopt;
    return id;
  } catch (...) {
    return std::nullopt;
  }
}

std::string Join(const std::vector<std::string>& cells) {
  std::string s;
  for (size_t i = 0; i < cells.size(); ++i) s += (i ? "\t" : "") + cells[i];
  return s;
}

// Looser than IdOf: "12a" reads as 12 here. The fallback covers a missing, non-numeric or
// out-of-range cell.
int ToInt(const std::vector<std::string>& cells, size_t i, int fallback) {
  if (i >= cells.size()) return fallback;
  try {
    return std::stoi(cells[i]);
  } catch (...) {
    return fallback;
  }
}

}  // namespace

bool TableFile::Load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = path + ": cannot be read";
    return false;
  }
  // Cleared only once the file is open, so a failed open leaves the earlier content in place.
  lines_.clear();
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
  }
  return true;
}

bool TableFile::Save(const std::string& path, std::string* error) const {
  const std::string tmp = path + ".tmp";
  {
    // The inner scope closes the stream before the rename. Binary mode keeps line ends as a bare
    // newline on every platform.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines_) out << l << '\n';
    if (!out || !out.flush()) {
      if (error) *error = tmp + ": cannot be written";
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    if (error) *error = path + ": " + ec.message();
    return false;
  }
  return true;
}

std::optional<std::vector<std::string>> TableFile::Row(int id) const {
  for (const std::string& l : lines_) {
    if (!IsRow(l)) continue;
    auto cells = Split(l);
    // An empty optional never equals an int, so rows without an Id cannot match. The first match
    // wins.
    if (IdOf(cells) == id) return cells;
  }
  return std::nullopt;
}

std::vector<std::vector<std::string>> TableFile::Rows() const {
  std::vector<std::vector<std::string>> out;
  for (const std::string& l : lines_)
    if (IsRow(l)) out.push_back(Split(l));
  return out;
}

void TableFile::Put(const std::vector<std::string>& cells) {
  const auto id = IdOf(cells);
  // The value lines_.size() means no row seen yet, since no real index can equal it.
  size_t lastRow = lines_.size();
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!IsRow(lines_[i])) continue;
    lastRow = i;
    // Without the check on id, cells that have no Id would match the first row that has none, such
    // as a header, and overwrite it.
    if (id && IdOf(Split(lines_[i])) == id) {
      lines_[i] = Join(cells);
      return;
    }
  }
  // The new row goes right behind the last one, ahead of trailing comments: with the last row at
  // index 2 it is inserted at 3.
  if (lastRow == lines_.size()) lines_.push_back(Join(cells));
  else lines_.insert(lines_.begin() + long(lastRow) + 1, Join(cells));
}

void TableFile::DropFrom(int id) {
  std::vector<std::string> kept;
  for (const std::string& l : lines_) {
    if (IsRow(l)) {
      auto rid = IdOf(Split(l));
      // Rows without a numeric Id are kept, so column headers survive even a low `id`.
      if (rid && *rid >= id) continue;
    }
    kept.push_back(l);
  }
  lines_ = std::move(kept);
}

void TableFile::DropRow(int id) {
  std::vector<std::string> kept;
  for (const std::string& l : lines_) {
    if (IsRow(l)) {
      auto rid = IdOf(Split(l));
      // Removes every row with this Id, duplicates included, whereas Put replaces only the first.
      if (rid && *rid == id) continue;
    }
    kept.push_back(l);
  }
  lines_ = std::move(kept);
}

std::optional<std::string> TableFile::CommonValue(const std::string& key) const {
  for (const std::string& l : lines_) {
    if (!IsRow(l)) continue;
    auto cells = Split(l);
    // Shorter rows are passed over, as cell 4 must exist to be returned.
    if (cells.size() >= 5 && cells[3] == key) return cells[4];
  }
  return std::nullopt;
}

bool TableFile::SetCommonValue(const std::string& key, const std::string& value) {
  for (std::string& l : lines_) {
    if (!IsRow(l)) continue;
    auto cells = Split(l);
    if (cells.size() >= 5 && cells[3] == key) {
      cells[4] = value;
      l = Join(cells);
      return true;
    }
  }
  return false;
}

std::string TablesDir(const std::string& assetsRoot) { return assetsRoot + "/GameMain/VYQResources/DataTables/Txt"; }

std::string LayoutPath(const std::string& assetsRoot, const std::string& assetName) {
  return assetsRoot + "/GameMain/VYQResources/" + assetName + ".prefab";
}

std::string ResolveFile(const std::vector<std::string>& roots, const std::string& relative) {
  // With an error code, exists does not throw; a root that cannot be checked counts as not having
  // the file.
  std::error_code ec;
  for (const std::string& r : roots)
    if (std::filesystem::exists(r + "/" + relative, ec)) return r + "/" + relative;
  return (roots.empty() ? std::string(".") : roots.back()) + "/" + relative;
}

namespace {
const char* kTables = "GameMain/VYQResources/DataTables/Txt/";
}  // namespace

std::optional<MapLevel> FindMapLevel(const std::vector<std::string>& roots, int mapId, std::string* error) {
  TableFile maps, entities, common;
  if (!maps.Load(ResolveFile(roots, std::string(kTables) + "MapLevelInfo.txt"), error)) return std::nullopt;
  if (!entities.Load(ResolveFile(roots, std::string(kTables) + "EntityInfo.txt"), error)) return std::nullopt;
  auto row = maps.Row(mapId);
  if (!row) {
    if (error) *error = "there is no map level " + std::to_string(mapId);
    return std::nullopt;
  }
  MapLevel m;
  m.id = mapId;
  // Short or unreadable cells fall back to defaults instead of failing the lookup; only the entity
  // row below is required.
  m.entityId = ToInt(*row, 2, 0);
  m.resourceGroup = row->size() > 3 ? (*row)[3] : "";
  m.difficulty = ToInt(*row, 4, 1);
  m.levelTime = ToInt(*row, 5, 0);
  m.newElementType = ToInt(*row, 6, 0);
  auto entity = entities.Row(m.entityId);
  if (!entity || entity->size() < 4) {
    if (error)
      *error = "map level " + std::to_string(mapId) + " names entity " + std::to_string(m.entityId) +
               ", which EntityInfo does not have";
    return std::nullopt;
  }
  m.layoutPath = ResolveFile(roots, "GameMain/VYQResources/" + (*entity)[3] + ".prefab");
  // This table is optional: no error is passed, and if the file, key or number is missing,
  // defaultBombTime keeps its initial 30.
  if (common.Load(ResolveFile(roots, std::string(kTables) + "CommonInfo.txt")))
    if (auto v = common.CommonValue("Bomb_TimerExplosion")) {
      try {
        m.defaultBombTime = std::stof(*v);
      } catch (...) {
      }
    }
  return m;
}

std::vector<int> MapLevelIds(const std::vector<std::string>& roots) {
  TableFile maps;
  std::vector<int> ids;
  // An unreadable table gives an empty list, the same as a table without rows that have an Id.
  if (!maps.Load(ResolveFile(roots, std::string(kTables) + "MapLevelInfo.txt"))) return ids;
  for (const auto& r : maps.Rows())
    if (auto id = IdOf(r)) ids.push_back(*id);
  return ids;
}

}  // namespace lvl
