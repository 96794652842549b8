/*
 * Fills one reward cell with an icon and a count, and keeps a light turning behind it while it
 * shows. SetData finds the child objects on first use, switches the cell on and starts the turn;
 * Hide stops the turn and puts the cell back to its resting state. Cells are reused, so each of
 * the two has to undo what the last showing left behind.
 */
#include "progression/props/vyq_reward_item.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/props/vyq_props_service.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/images/ui_utils.h"

void VYQRewardItem::Awake() { Bind(); }

void VYQRewardItem::Bind() {
  // Called from both Awake and SetData, so the references are there whichever of them runs first.
  if (bound_) return;
  bound_ = true;
  if (eng::GameObject* go = gameObject()->Find("Image")) icon_ = eng::Ref<eng::Image>(go->GetComponent<eng::Image>());
  if (eng::GameObject* go = gameObject()->Find("TextNum")) num_ = eng::Ref<eng::Text>(go->GetComponent<eng::Text>());
}

void VYQRewardItem::SetData(const VYQPropRewardData& entry, int multiple) {
  Bind();
  entry_ = entry;
  gameObject()->SetActive(true);
  // A multiple of 0 or less counts as 1. An entry of 50 with a multiple of 2 reads "x100"; entry_
  // itself keeps the 50.
  const int count = entry.nums * (multiple > 1 ? multiple : 1);
  if (eng::Text* t = num_.get()) t->set_text("x" + std::to_string(count));
  if (entry.gid >= VYQPropsService::kFirstImageRewardId) {
    // A picture reward shows its row's own icon ("<atlas>/<sprite>") at the sprite's size.
    const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQImageRewardInfo>(entry.gid);
    if (eng::Image* image = icon_.get(); image && row)
      UIUtils::ReplaceImageAtlasInModules(image, row->IconAtlas(), row->IconSprite(), true);
  } else {
    const VYQLogic::VYQPropInfo* prop = VYQPropsService::Instance()->GetPropInfo(entry.gid);
    if (eng::Image* image = icon_.get(); image && prop) UIUtils::ReplaceImageAtlasInModules(image, prop->AtlasPath(), prop->Icon(), false);
  }
  // The light behind the icon turns once every 2 seconds for as long as the cell shows.
  if (eng::GameObject* light = gameObject()->Find("ImageLight")) {
    // The turn loops without end, so a cell that is filled again must drop the old one before it
    // starts another.
    eng::Tweens::Kill(light->transform());
    light->transform()->set_localEulerAngles({0, 0, 0});
    // 0 and 360 degrees look the same, so with an even speed the restart of each loop is not seen.
    eng::DoLocalRotate(light->transform(), {0, 0, 360}, 2.0f, eng::RotateMode::FastBeyond360)
        .SetEase(eng::Ease::Linear)
        .SetLoops(-1, eng::LoopType::Restart);
  }
}

void VYQRewardItem::Hide() {
  if (eng::GameObject* light = gameObject()->Find("ImageLight")) {
    eng::Tweens::Kill(light->transform());
    light->transform()->set_localEulerAngles({0, 0, 0});
  }
  gameObject()->SetActive(false);
  // The reward form may have shrunk the cell to 0.8; the next user starts from full size.
  transform()->set_localScale({1, 1, 1});
}
