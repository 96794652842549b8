/*
 * Keeps a stack of open forms, top first, and tells each form when its depth, cover or pause state
 * changes. Adding and refocusing only edit the list, while removing also covers and pauses the
 * leaving form. Refresh walks the list from the top, compares the state recorded for each entry
 * with what its place calls for, and calls the hooks that differ. Hooks can change the list in
 * mid-walk, so Refresh and Update both go through a copied list of pointers and skip forms that
 * have left.
 */
#include "framework/ui/ui_group.h"

#include <algorithm>

#include "framework/ui/ui_form.h"
#include "framework/ui/ui_form_logic.h"

namespace fw {

UIGroup::UIGroup(std::string name, int depth, UIGroupHelperBase* helper)
    : name_(std::move(name)), depth_(depth), helper_(helper) {
  if (helper) helper->SetDepth(depth);
}

void UIGroup::set_depth(int depth) {
  if (depth_ == depth) return;
  depth_ = depth;
  if (UIGroupHelperBase* h = helper_.get()) h->SetDepth(depth);
  Refresh();
}

void UIGroup::set_pause(bool p) {
  if (pause_ == p) return;
  pause_ = p;
  Refresh();
}

UIForm* UIGroup::currentUIForm() const {
  for (const Info& i : forms_)
    if (i.form) return i.form.get();
  return nullptr;
}

void UIGroup::Prune() {
  std::erase_if(forms_, [](const Info& i) { return !i.form; });
}

UIForm* UIGroup::GetUIForm(int serialId) const {
  for (const Info& i : forms_)
    if (i.form && i.form->serialId() == serialId) return i.form.get();
  return nullptr;
}

UIForm* UIGroup::GetUIForm(const std::string& assetName) const {
  for (const Info& i : forms_)
    if (i.form && i.form->uiFormAssetName() == assetName) return i.form.get();
  return nullptr;
}

std::vector<UIForm*> UIGroup::GetUIForms(const std::string& assetName) const {
  std::vector<UIForm*> v;
  for (const Info& i : forms_)
    if (i.form && i.form->uiFormAssetName() == assetName) v.push_back(i.form.get());
  return v;
}

std::vector<UIForm*> UIGroup::GetAllUIForms() const {
  std::vector<UIForm*> v;
  for (const Info& i : forms_)
    if (i.form) v.push_back(i.form.get());
  return v;
}

// The result points into forms_, so an insert or erase makes it stale. A null form matches
// nothing, not even an entry whose object is gone.
UIGroup::Info* UIGroup::Find(UIForm* form) {
  for (Info& i : forms_)
    if (i.form.get() == form && form) return &i;
  return nullptr;
}

// The new entry starts out marked paused and covered, so the next Refresh calls OnResume and
// OnReveal if it is on top of a group that is not paused.
void UIGroup::AddUIForm(UIForm* form) {
  Info i;
  i.form.reset(form);
  forms_.insert(forms_.begin(), std::move(i));
}

bool UIGroup::RemoveUIForm(UIForm* form) {
  Info* i = Find(form);
  if (!i) return false;
  // Copied because the erase invalidates i. The entry goes before the hooks run, so a hook that
  // asks the group no longer finds the form.
  Info copy = *i;
  forms_.erase(forms_.begin() + (i - forms_.data()));
  // The leaving form is covered and paused before it closes.
  if (!copy.covered) form->OnCover();
  if (!copy.paused) form->OnPause();
  return true;
}

bool UIGroup::RefocusUIForm(UIForm* form) {
  Info* i = Find(form);
  if (!i) return false;
  // The pause and cover flags move along with the entry, so the next Refresh calls only the hooks
  // whose state changes.
  Info copy = *i;
  forms_.erase(forms_.begin() + (i - forms_.data()));
  forms_.insert(forms_.begin(), copy);
  return true;
}

void UIGroup::Refresh() {
  // A hook may open or close forms of this group: finish this pass, then run another.
  if (refreshing_) {
    refreshAgain_ = true;
    return;
  }
  ++refreshing_;
  do {
    refreshAgain_ = false;
    Prune();
    bool pause = pause_;
    bool cover = false;
    bool screenCovered = false;
    int depth = int(forms_.size());
    scratch_.clear();
    for (const Info& i : forms_) scratch_.push_back(i.form.get());
    for (UIForm* form : scratch_) {
      Info* info = Find(form);
      if (!info) continue;  // closed by an earlier hook of this pass
      int d = depth--;
      if (info->lastGroupDepth != depth_ || info->lastDepth != d) {
        info->lastGroupDepth = depth_;
        info->lastDepth = d;
        form->OnDepthChanged(depth_, d);
        if (!(info = Find(form))) continue;
      }
      if (pause) {
        if (!info->covered) {
          // The flag is set before the hook: if OnCover closes this form, RemoveUIForm finds it
          // covered and does not call OnCover a second time.
          info->covered = true;
          form->OnCover();
          if (!(info = Find(form))) continue;
        }
        if (!info->paused) {
          info->paused = true;
          info->underScreenCover = false;  // pausing hides it already; looked at again on resume
          form->OnPause();
        }
        continue;
      }
      if (info->paused) {
        info->paused = false;
        // OnResume shows the form by default, so the hidden mark is dropped here and
        // SetUnderScreenCover below can hide the form again.
        info->underScreenCover = false;
        form->OnResume();
        if (!(info = Find(form))) continue;
      }
      SetUnderScreenCover(form, *info, screenCovered);
      if (form->logic() && form->logic()->coversScreen()) screenCovered = true;
      // Takes effect from the next form down. If the top one of three sets it, the two below are
      // covered and paused while the top one keeps running.
      if (form->pauseCoveredUIForm()) pause = true;
      if (cover) {
        if (!info->covered) {
          info->covered = true;
          form->OnCover();
        }
      } else {
        if (info->covered) {
          info->covered = false;
          form->OnReveal();
        }
        cover = true;
      }
    }
  } while (refreshAgain_);
  --refreshing_;
}

void UIGroup::SetUnderScreenCover(UIForm* form, Info& info, bool under) {
  if (info.underScreenCover == under) return;
  UIFormLogic* logic = form->logic();
  // Leaves the mark unchanged while the logic cannot be shown or hidden, so a later Refresh tries
  // again.
  if (!logic || !logic->available()) return;
  info.underScreenCover = under;
  logic->set_visible(!under);
}

void UIGroup::Update(float elapsed, float realElapsed) {
  // Forms may close (or open others) from their update: walk a snapshot, skip the closed ones.
  // (A member buffer: no allocation per frame once it has grown.)
  Prune();
  updateScratch_.clear();
  for (const Info& i : forms_) updateScratch_.push_back(i.form.get());
  // Paused and covered forms are updated too. A form opened during the walk is not in the snapshot
  // and has to wait for the next call.
  for (size_t k = 0; k < updateScratch_.size(); ++k)
    if (Find(updateScratch_[k])) updateScratch_[k]->OnUpdate(elapsed, realElapsed);
}

}  // namespace fw
