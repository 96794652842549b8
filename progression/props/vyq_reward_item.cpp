#include "progression/props/vyq_reward_item.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/images/ui_utils.h"

void VYQRewardItem::Awake() { Bind(); }

void VYQRewardItem::Bind() {
  if (bound_) return;
  bound_ = true;
  if (eng::GameObject* go = gameObject()->Find("Image")) icon_ = eng::Ref<eng::Image>(go->GetComponent<eng::Image>());
  if (eng::GameObject* go = gameObject()->Find("TextNum")) num_ = eng::Ref<eng::Text>(go->GetComponent<eng::Text>());
}

void VYQRewardItem::SetData(const VYQPropRewardData& entry, int multiple) {
  Bind();
  entry_ = entry;
  gameObject()->SetActive(true);
  const int count = entry.nums * (multiple > 1 ? multiple : 1);
  if (eng::Text* t = num_.get()) t->set_text("x" + std::to_string(count));
  const VYQLogic::VYQPropInfo* prop = VYQPropsService::Instance()->GetPropInfo(entry.gid);
  if (eng::Image* image = icon_.get(); image && prop) UIUtils::ReplaceImageAtlasInModules(image, prop->AtlasPath(), prop->Icon(), false);
}

void VYQRewardItem::Hide() { gameObject()->SetActive(false); }
