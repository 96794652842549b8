// VYQLinkImageText: a UI text that understands two more tags.
//   <quad name=coin size=48 width=1 />   an inline picture: a UI image child is placed over the
//                                         placeholder box the layout leaves for it (size x size);
//   <a href=shop>here</a>                 a link: the tags are removed from what is drawn, and a
//                                         click on the link's characters raises onHrefClick("shop").
//
// The link tags are stripped into the display text, which is what is laid out and drawn; image tags
// stay in it (the layout reserves their box). Inline images are children of the text, pooled and
// disabled (never destroyed) when fewer tags remain. Link boxes (one per text line a link covers)
// are valid from the last mesh build to the next. Vertex numbers count code points of the display
// text, four per character, tags included. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/text/text_layout.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/events/ui_event.h"
#include "engine/ui/text.h"

namespace eng {
class Image;
class Sprite;
}  // namespace eng

class VYQLinkImageText : public eng::Text, public eng::IPointerClickHandler {
  ENG_COMPONENT(VYQLinkImageText)
 public:
  struct HrefInfo {
    /// 4 x (display characters before the link text).
    int firstVertex = 0;
    /// 4 x (display characters up to the end of the link text) - 1.
    int lastVertex = 0;
    /// As written after "href=", quotes included.
    std::string target;
    /// Clickable boxes in the text's local space, one per line.
    std::vector<eng::Rect> boxes;
  };
  using HrefClickEvent = eng::UIEvent<const std::string&>;

  VYQLinkImageText();

  HrefClickEvent onHrefClick;
  /// Optional: sprite by name for inline images (none set: the Common atlas's sprite of that name).
  static inline std::function<std::shared_ptr<eng::Sprite>(const std::string&)> spriteLoader;

  /// The text without link tags; refills the links.
  virtual std::string BuildDisplayText(const std::string& rawText);

  void SetVerticesDirty() override;
  float preferredHeight() const override;
  void OnPointerClick(eng::PointerEventData& e) override;
  eng::Texture* mainTexture() const override;
  eng::Texture* PageTexture(int page) const override;

  const std::string& DisplayText() const { return displayText; }
  const std::vector<HrefInfo>& Links() const { return links; }
  const std::vector<eng::Ref<eng::Image>>& ImagePool() const { return imagePool; }
  /// Raises onHrefClick for the first link box containing the local point; false when none does.
  bool ClickAtLocalPoint(eng::Vector2 local);

 protected:
  void OnPopulateMesh(eng::VertexHelper& vh) override;
  bool NeedsRebuild() const override;

 private:
  void UpdateInlineImages();
  static bool IsNullImage(const eng::Ref<eng::Image>& img) { return !img; }

  std::string displayText;
  std::vector<eng::Ref<eng::Image>> imagePool;
  /// Per image tag of the display text: 4 x (tag's first character) + 3.
  std::vector<int> imageVertexIndices;
  std::vector<HrefInfo> links;
  eng::TextLayout displayLayout;
  std::vector<eng::Texture*> pages;
  float builtPpu = 0;
  bool updating = false;
};
