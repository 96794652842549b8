// VYQResourceLoaderComponentBase: what the framework core calls on the game's remote media loader
// (its component lives with the start-up code, which derives VYQResourceLoaderComponent from this).
#pragma once

#include "engine/scene/component.h"

class VYQResourceLoaderComponentBase : public eng::Component {
 public:
  /// Releases every cache record: drops each record's picture from the image cache, deletes its
  /// downloaded video file, gives the record back and logs "Resource auto released: {0} ".
  virtual void UnspawnAllCacheData() = 0;
};
