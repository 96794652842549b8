// VYQPhotoService: the views of the photo album over the picture catalogue's own records (shared,
// not copied; nothing of its own is saved, so a like or a download mark made through the album is
// the catalogue's change): the level pictures the player passed, newest first; the other pictures
// the player obtained, unplayed ones first and among equals the newest obtained first; and the
// liked pictures of every type, newest like first. The passed and obtained views are rebuilt only
// when the catalogue's counts changed, so a record whose times changed keeps its place until then.
// Main thread only.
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
  /// The records of types 1 to 8 with a like, newest like first.
  void BuildLikedList();
  void BuildLikedList(const Lists& catalogue);
  /// The obtained record (types 2 to 8) of a picture row, or null.
  std::shared_ptr<VYQImageData> FindImageData(const VYQImageInfo* row) const;

  Records PassedList;
  Records ObtainedList;
  Records LikedList;

  void ResetForTests();

 private:
  VYQPhotoService() = default;
};
