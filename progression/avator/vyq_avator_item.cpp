/*
 * Draws one avatar cell and turns a tap on it into the pending choice. The cell stores only its
 * id; whether it is marked is worked out in Refresh from VYQAvatorService.
 */
#include "progression/avator/vyq_avator_item.h"

#include "core/entry/vyq_notification.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "progression/avator/vyq_avator_service.h"
#include "ui/images/ui_utils.h"

void VYQAvatorItem::Awake() { Bind(); }

void VYQAvatorItem::Bind() {
  // Both Awake and Refresh come here, in either order; a second pass would add the click listener
  // twice.
  if (bound_) return;
  bound_ = true;
  icon_ = eng::Ref<eng::GameObject>(gameObject()->Find("ImageIcon"));
  select_ = eng::Ref<eng::GameObject>(gameObject()->Find("ImageSelect"));
  if (auto* button = gameObject()->GetComponent<eng::Button>()) {
    eng::Ref<VYQAvatorItem> self(this);
    button->onClick.AddListener([self] {
      if (VYQAvatorItem* item = self.get()) item->OnClick();
    });
  }
}

void VYQAvatorItem::SetId(int id) {
  id_ = id;
  Refresh();
}

void VYQAvatorItem::Refresh() {
  // SetId can reach a cell before its Awake has run, so the nodes are looked up here if needed.
  Bind();
  VYQAvatorService* avatars = VYQAvatorService::Instance();
  if (eng::GameObject* go = icon_.get())
    if (auto* image = go->GetComponent<eng::Image>())
      UIUtils::ReplaceImageAtlasInModules(image, VYQAvatorService::kAtlas, VYQAvatorService::GetAvatarIconName(id_), false);
  // Id 0 means no avatar has been assigned yet, and such a cell never shows the ring.
  if (eng::GameObject* go = select_.get()) go->SetActive(id_ != 0 && avatars->CurrentChoice() == id_);
}

bool VYQAvatorItem::Selected() const { return select_ && select_->activeSelf(); }

void VYQAvatorItem::OnClick() {
  if (id_ < 1 || id_ > VYQAvatorService::kCount) return;
  // Must be set before the push, because the form's handler redraws the cells from this value.
  VYQAvatorService::Instance()->PendingChoice = id_;
  VYQNotification::Push(this, kChannel, kSelectEvent, fw::UserData(id_));
}
