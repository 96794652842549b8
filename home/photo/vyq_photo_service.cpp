/*
 * Filters the catalogue's typed lists into three sorted vectors that hold the same record
 * pointers. RefreshPhotoLists compares sizes and rebuilds the passed or obtained list only on a
 * difference, while BuildLikedList does its full work at each call. FindImageData searches the
 * obtained list as the last build left it, so a refresh has to come first.
 */
#include "home/photo/vyq_photo_service.h"

#include <algorithm>
#include <string>

#include "home/image/vyq_image_service.h"

void VYQPhotoService::RefreshPhotoLists() {
  VYQImageService* images = VYQImageService::Instance();
  if (images->ImageLists().empty()) return;  // the catalogue is not loaded
  RefreshPhotoLists(images->ImageLists());
}

void VYQPhotoService::RefreshPhotoLists(const Lists& catalogue) {
  if (auto it = catalogue.find(1); it != catalogue.end() && it->second.size() != PassedList.size())
    BuildPassedList(it->second);
  // Types 2 to 8 are summed into one total because they share a single view: 3 records of type 2
  // and 4 of type 5 are compared with an ObtainedList of 7.
  size_t obtained = 0;
  for (int type = 2; type <= 8; ++type)
    if (auto it = catalogue.find(type); it != catalogue.end()) obtained += it->second.size();
  if (obtained != ObtainedList.size()) BuildObtainedList(catalogue);
}

void VYQPhotoService::BuildPassedList(const Records& typeOne) {
  PassedList.clear();
  for (const auto& record : typeOne)
    if (record) PassedList.push_back(record);
  std::stable_sort(PassedList.begin(), PassedList.end(),
                   [](const auto& a, const auto& b) { return a->PassTime > b->PassTime; });
}

void VYQPhotoService::BuildObtainedList(const Lists& catalogue) {
  ObtainedList.clear();
  for (int type = 2; type <= 8; ++type)
    if (auto it = catalogue.find(type); it != catalogue.end())
      for (const auto& record : it->second)
        if (record) ObtainedList.push_back(record);
  // Newest obtained first, then (keeping that among equals) unplayed before played.
  std::stable_sort(ObtainedList.begin(), ObtainedList.end(),
                   [](const auto& a, const auto& b) { return a->GetTime > b->GetTime; });
  // Stability matters here, as this pass must keep the first one's order among equal PassTime
  // values. With (GetTime, PassTime) of A(10,0), B(20,0) and C(30,5), the first sort gives C, B, A
  // and this one B, A, C.
  std::stable_sort(ObtainedList.begin(), ObtainedList.end(),
                   [](const auto& a, const auto& b) { return a->PassTime < b->PassTime; });
}

void VYQPhotoService::BuildLikedList() { BuildLikedList(VYQImageService::Instance()->ImageLists()); }

void VYQPhotoService::BuildLikedList(const Lists& catalogue) {
  LikedList.clear();
  for (int type = 1; type <= 8; ++type)
    if (auto it = catalogue.find(type); it != catalogue.end())
      for (const auto& record : it->second)
        if (record && record->LikedTime > 0) LikedList.push_back(record);
  std::stable_sort(LikedList.begin(), LikedList.end(),
                   [](const auto& a, const auto& b) { return a->LikedTime > b->LikedTime; });
}

std::shared_ptr<VYQImageData> VYQPhotoService::FindImageData(const VYQImageInfo* row) const {
  if (!row) return nullptr;
  // Builds the key in the form the records carry, row id and picture name joined by an underscore,
  // such as "12_name".
  const std::string id = std::to_string(row->Id()) + "_" + row->ImageName;
  for (const auto& record : ObtainedList)
    if (record && record->Id == id) return record;
  return nullptr;
}

void VYQPhotoService::ResetForTests() {
  PassedList.clear();
  ObtainedList.clear();
  LikedList.clear();
}
