// VYQVideoSlideNode: the pictures of a video, one at a time, with arrows to page through them.
// The picture node "Image" shows the current picture; "ButtonLeft" / "ButtonRight" page; "TextPage"
// reads "2/4". The change callback runs whenever the current picture changes. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace eng {
class Text;
}
namespace VYQLogic {
class VYQVideoInfo;
}
class VYQImageData;
class VYQImageInfo;
class VYQImageNode;

class VYQVideoSlideNode : public eng::Component {
  ENG_COMPONENT(VYQVideoSlideNode)
 public:
  /// Shows the video's first picture; `changed` runs now and on every page turn.
  void SetData(const VYQLogic::VYQVideoInfo* video, std::function<void()> changed);
  /// The player's record of the current picture, or null.
  std::shared_ptr<VYQImageData> GetCurrentImageData() const;
  const VYQImageInfo* CurrentRow() const;
  int Index() const { return index_; }
  int Count() const { return int(rows_.size()); }
  void Next();
  void Prev();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;

 private:
  void Bind();
  void Show();
  bool bound_ = false;
  int index_ = 0;
  std::vector<const VYQImageInfo*> rows_;
  std::function<void()> changed_;
  eng::Ref<VYQImageNode> image_;
  eng::Ref<eng::Text> page_;
  eng::Ref<eng::GameObject> left_, right_;
};
