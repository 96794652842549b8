// VYQDrawListForm (11020): every drawing in one list, the ones opened so far first (finished ones
// and the current one with its percent), then a locked cell for each drawing still to come. A
// finished drawing's cell opens it in the picture page (11009). Main thread only.
#pragma once

#include <optional>

#include "engine/scene/game_object.h"
#include "home/draw/vyq_draw_service.h"
#include "ui/forms/vyq_ugui_form_base.h"
#include "ui/lists/vyq_scroll_list.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class VYQImageNode;

class VYQDrawListItem : public UICell {
  ENG_COMPONENT(VYQDrawListItem)
 public:
  /// Binds a copy of a drawing record (null: a drawing still to come) and redraws.
  void SetData(const VYQDrawData* record);
  void Refresh();
  /// A finished drawing opens in the picture page; other cells do nothing.
  void OnItemClick();
  const VYQDrawData* Data() const { return record_ ? &*record_ : nullptr; }

  void Awake() override { Bind(); }

  template <class B>
  static void Reflect(B& b) {
    UICell::Reflect(b);
  }

 private:
  void Bind();
  bool bound_ = false;
  std::optional<VYQDrawData> record_;
  eng::Ref<VYQImageNode> image_;
  eng::Ref<eng::GameObject> lock_, mask_;
  eng::Ref<eng::Image> progress_;
  eng::Ref<eng::Text> progressText_;
};

class VYQDrawListForm : public UGuiForm {
  ENG_COMPONENT(VYQDrawListForm)
 public:
  static constexpr int FormId = 11020;

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  /// Cell `index` shows the index-th drawing record, or a locked cell past the records.
  void OnCellForRow(int index, UICell* cell);
  VYQScrollList* List() const { return list_.get(); }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  eng::Ref<VYQScrollList> list_;
};
