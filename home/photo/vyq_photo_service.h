// VYQPhotoService: the views of the photo album over the picture catalogue's own records (shared,
// not copied; nothing of its own is saved): the level pictures the player passed, newest first, and
// the other pictures the player obtained, unplayed ones first. The lists are rebuilt only when the
// catalogue's counts changed. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/entry/vyq_instance.h"
#include "ui/images/vyq_image_records.h"

class VYQPhotoService : public VYQInstance<VYQPhotoService> {
  friend class VYQInstance<VYQPhotoService>;

 public:
  using Records = std::vector<std::shared_ptr<VYQImageData>>;
  using Lists = std::map<int, Records>;

  /// Brings the passed and obtained views up to date with the catalogue.
  void RefreshPhotoLists();
  void RefreshPhotoLists(const Lists& catalogue);
  void BuildPassedList(const Records& typeOne);
  void BuildObtainedList(const Lists& catalogue);
  /// The obtained record of a picture row, or null.
  std::shared_ptr<VYQImageData> FindImageData(const VYQImageInfo* row) const;

  Records PassedList;
  Records ObtainedList;

  void ResetForTests();

 private:
  VYQPhotoService() = default;
};
