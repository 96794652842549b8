/*
 * Decodes the click sound, then clones the template button once per item and wires each clone to
 * OnClick, which records the click and plays the sound. A missing sound file is logged but the
 * buttons are still made.
 */
#include "samples/demo_list.h"

#include <filesystem>

#include "samples/demo_media.h"
#include "engine/core/log.h"
#include "engine/render/material.h"  // complete type for the UI graphics' fields
#include "engine/prefab/prefab.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"

namespace demo {

void DemoList::Start() {
  std::string path = MediaPath(clickSound);
  if (std::filesystem::exists(path))
    clip_ = eng::AudioClip::DecodeFile(path, clickSound);
  else
    eng::Log::Error("demo click sound missing: " + path + " (made by the demo_media build target)");

  eng::GameObject* tpl = itemTemplate.get();
  if (!tpl) {
    eng::Log::Error("DemoList on '" + gameObject()->name() + "' has no item template");
    return;
  }
  tpl->SetActive(false);
  for (int i = 1; i <= count; ++i) {
    eng::GameObject* item = eng::Instantiate(tpl, tpl->transform()->parent());
    if (!item) continue;
    std::string name = "Button " + std::to_string(i);
    item->set_name(name);
    if (auto* label = item->GetComponentInChildren<eng::Text>(true)) label->set_text(name);
    if (auto* button = item->GetComponent<eng::Button>()) {
      // The listener checks a Ref instead of using a bare this, since a button may outlive the
      // list. It copies the name, so each button reports its own.
      eng::Ref<DemoList> self(this);
      button->onClick.AddListener([self, name] {
        if (self) self->OnClick(name);
      });
    }
    item->SetActive(true);
  }
}

void DemoList::OnClick(const std::string& name) {
  ++clicks_;
  lastClicked_ = name;
  // The click is already counted here, so the counters work without sound.
  if (!audio || !clip_) return;
  audio->clip = clip_;
  audio->Play();
}

}  // namespace demo
