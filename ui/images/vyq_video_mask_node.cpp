/*
 * Swaps a level's video, either directly or by a wipe. PlayVideo picks a direction, collapses the
 * mask and loads the clip into the incoming node; the ready action or a timeout then calls
 * RevealVideo, which grows the mask while MoveLine follows its edge. When the growth ends, the
 * main node gets the same clip. Parts are looked up lazily by path and checked for null at each
 * use, and delayed callbacks hold an eng::Ref so they can tell when the node is gone.
 */
#include "ui/images/vyq_video_mask_node.h"

#include <memory>

#include "core/log/vyq_debug.h"
#include "core/math/vyq_math.h"
#include "core/text/vyq_string.h"
#include "engine/render/material.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "ui/images/vyq_image_records.h"

using eng::Vector2;
using eng::Vector3;
using Dir = VYQVideoMaskNode::RevealDirection;

// A 1080 x 1920 screen has ratio 1.778, and 1.778 / 1.407 gives a scale of about 1.263. A width of
// 0 or less returns 1 and avoids the division.
float VYQVideoMaskNode::ScreenFitFactor(int screenWidth, int screenHeight) {
  if (screenWidth <= 0) return 1;
  const float r = float(screenHeight) / float(screenWidth);
  return r > kFitRatio ? r / kFitRatio : 1.0f;
}

// The mask alone decides whether the search is finished, because its size must be read just once:
// later a wipe sets it to zero thickness, and reading it then would lose the full size. Until a
// mask is found, each call searches again.
bool VYQVideoMaskNode::FindParts() {
  if (!partsFound) {
    eng::GameObject* go = gameObject();
    auto node = [&](const char* path) -> VYQVideoNode* {
      eng::GameObject* c = go->Find(path);
      return c ? c->GetComponent<VYQVideoNode>() : nullptr;
    };
    auto rect = [&](const char* path) -> eng::RectTransform* {
      eng::GameObject* c = go->Find(path);
      return c ? c->GetComponent<eng::RectTransform>() : nullptr;
    };
    mainVideo = node("BgVideo");
    incomingVideo = node("Mask/BgVideoTemp");
    mask = rect("Mask");
    incomingRect = rect("Mask/BgVideoTemp");
    line = rect("SpineLine");
    if (mask) {
      maskSize = mask->sizeDelta();
      partsFound = true;
    }
  }
  const bool all = mainVideo && incomingVideo && mask && incomingRect && line;
  if (!all && !missingLogged) {
    missingLogged = true;
    VYQDebug::Error(VYQString::Format(
        "VYQVideoMaskNode {0}: missing parts (BgVideo {1}, Mask/BgVideoTemp {2}, Mask {3}, SpineLine {4})",
        gameObject()->GetPath(), bool(mainVideo), bool(incomingVideo), bool(mask), bool(line)));
  }
  return all;
}

void VYQVideoMaskNode::SetPartActive(eng::Component* part, bool on) {
  if (part && part->gameObject()->activeSelf() != on) part->gameObject()->SetActive(on);
}

void VYQVideoMaskNode::PrepareMask(Dir dir) {
  eng::RectTransform* m = mask.get();
  if (!m) return;
  Vector2 videoSize;
  if (VYQVideoNode* v = mainVideo.get())
    if (auto* rt = v->GetComponent<eng::RectTransform>()) videoSize = rt->rect().size();
  const float w = videoSize.x, h = videoSize.y, W = maskSize.x, H = maskSize.y;
  Vector2 pivot, pos, size;
  float turn = 0;
  switch (dir) {
    // Each case puts the pivot on the edge the wipe starts from and gives the mask no thickness
    // along its path. For a video 1620 high, BottomUp places the mask's pivot at y -810, so added
    // height extends upward from the video's bottom edge.
    case Dir::BottomUp: pivot = {0.5f, 0}; pos = {0, -h / 2}; size = {W, 0}; turn = 0; break;
    case Dir::TopDown: pivot = {0.5f, 1}; pos = {0, h / 2}; size = {W, 0}; turn = 180; break;
    case Dir::RightToLeft: pivot = {1, 0.5f}; pos = {w / 2, 0}; size = {0, H}; turn = 90; break;
    case Dir::LeftToRight: pivot = {0, 0.5f}; pos = {-w / 2, 0}; size = {0, H}; turn = -90; break;
  }
  m->set_pivot(pivot);
  m->set_anchoredPosition(pos);
  m->set_sizeDelta(size);
  // The incoming picture is pinned to the same edge at the full mask size, so the growing mask
  // uncovers it without stretching or shifting it.
  if (eng::RectTransform* in = incomingRect.get()) {
    in->set_pivot(pivot);
    in->set_anchorMin(pivot);
    in->set_anchorMax(pivot);
    in->set_anchoredPosition({0, 0});
    in->set_sizeDelta(maskSize);
  }
  if (eng::RectTransform* l = line.get()) {
    l->set_pivot(pivot);
    l->set_anchorMin(pivot);
    l->set_anchorMax(pivot);
    l->set_localEulerAngles({0, 0, turn});
  }
}

void VYQVideoMaskNode::MoveLine(Dir dir) {
  eng::RectTransform* l = line.get();
  eng::RectTransform* m = mask.get();
  if (!l || !m) return;
  const Vector2 s = m->sizeDelta();
  Vector2 p;
  switch (dir) {
    // The mask's current size is the distance its moving edge has travelled: at 300 high the line
    // sits at y 300 for BottomUp and -300 for TopDown, before lineOffset.
    case Dir::BottomUp: p = {0, s.y}; break;
    case Dir::TopDown: p = {0, -s.y}; break;
    case Dir::RightToLeft: p = {-s.x, 0}; break;
    case Dir::LeftToRight: p = {s.x, 0}; break;
  }
  l->set_anchoredPosition(p + lineOffset);
}

void VYQVideoMaskNode::PlayVideo(const VYQImageInfo& row, bool reveal, std::function<void()> callback) {
  FindParts();
  SetPartActive(mask.get(), reveal);
  SetPartActive(line.get(), reveal);
  int d = forcedDirection ? forcedDirection : VYQMath::RandomRange(1, 5);
  // A forced value outside 1 to 4, such as 7, falls back to BottomUp.
  Dir dir = (d >= 1 && d <= 4) ? Dir(d) : Dir::BottomUp;
  lastDirection = dir;
  PrepareMask(dir);
  if (!reveal) {
    if (VYQVideoNode* v = mainVideo.get()) {
      v->SetupVideo(row, false, [callback] {
        if (callback) callback();
      });
    } else if (callback) {
      callback();
    }
    return;
  }
  // Shared by the ready action and the timeout, so whichever comes first starts the wipe and the
  // other does nothing. A clip ready after 2 seconds wipes then, and the call at 6 seconds returns
  // at once.
  auto started = std::make_shared<bool>(false);
  eng::Ref<VYQVideoMaskNode> self = this;
  const VYQImageInfo copy = row;
  auto start = [self, started, dir, copy, callback](bool timedOut) {
    if (*started) return;
    *started = true;
    VYQVideoMaskNode* n = self.get();
    if (!n) return;
    // With no picture in time the mask is hidden, yet the wipe still runs its course so that the
    // callback comes.
    if (timedOut) n->SetPartActive(n->mask.get(), false);
    n->RevealVideo(dir, copy, callback);
  };
  if (VYQVideoNode* in = incomingVideo.get()) in->SetupVideo(row, false, [start] { start(false); });
  // When there is no incoming node, this call is the one that starts the wipe, after the full
  // wait.
  eng::Tweens::DelayedCall(float(revealTimeout), [start] { start(true); }, true)
      .SetLink(gameObject());
}

void VYQVideoMaskNode::RevealVideo(Dir dir, const VYQImageInfo& row, std::function<void()> callback) {
  // This also drops the main node's finished action, so the outgoing clip's end no longer reports.
  if (VYQVideoNode* v = mainVideo.get()) v->StopVideo();
  PrepareMask(dir);
  if (dir == Dir::BottomUp || dir == Dir::TopDown) {
    float nodeH = 0, videoH = 0, videoY = 0;
    if (auto* rt = GetComponent<eng::RectTransform>()) nodeH = rt->rect().height;
    if (VYQVideoNode* v = mainVideo.get()) {
      if (auto* rt = v->GetComponent<eng::RectTransform>()) videoH = rt->rect().height;
      videoY = v->transform()->localPosition().y;
    }
    // The line is anchored to the node's edge but the mask starts at the video's. With a node 1920
    // high and a centred video of 1620, the line moves inward by 150: up for BottomUp, down for
    // TopDown.
    const float y = (nodeH - videoH) * 0.5f - videoY;
    lineOffset.y = dir == Dir::BottomUp ? y : -y;
  } else {
    lineOffset = {0, 0};
  }
  eng::Ref<VYQVideoMaskNode> self = this;
  const VYQImageInfo copy = row;
  auto finish = [self, copy, callback] {
    VYQVideoMaskNode* n = self.get();
    if (n) n->SetPartActive(n->line.get(), false);
    if (callback) callback();
    // The callback may destroy this node, so the reference is tested again before the main video
    // is touched. The mask stays active here, leaving the incoming picture in view while the main
    // node loads.
    if (n && self)
      if (VYQVideoNode* v = n->mainVideo.get()) v->SetupVideo(copy, false, nullptr);
  };
  eng::RectTransform* m = mask.get();
  if (!m) {
    finish();
    return;
  }
  eng::DoSizeDelta(m, maskSize, 1.0f)
      .SetEase(eng::Ease::Linear)
      .OnUpdate([self, dir] {
        if (VYQVideoMaskNode* n = self.get()) n->MoveLine(dir);
      })
      .OnComplete(finish);
}

void VYQVideoMaskNode::CloseVideo(std::function<void()> callback) {
  FindParts();
  SetPartActive(mask.get(), false);
  if (VYQVideoNode* v = mainVideo.get()) v->PlayVideo(std::move(callback));
}

void VYQVideoMaskNode::StopVideo() {
  FindParts();
  if (VYQVideoNode* v = mainVideo.get()) v->StopVideo();
}

void VYQVideoMaskNode::RefreshVideoScale() {
  FindParts();
  const float k = ScreenFitFactor(eng::Screen::width(), eng::Screen::height());
  // Sets the scale outright, so repeated calls do not add up.
  if (k != 1.0f) transform()->set_localScale({k, k, k});
  const Vector3 s = transform()->localScale();
  eng::GameObject* parent = gameObject()->parent();
  eng::Log::Info((parent ? parent->name() : std::string()) + "：VYQVideoMaskNode 刷新视频比例：" +
                 VYQString::Format("({0:F2}, {1:F2}, {2:F2})", s.x, s.y, s.z));
}

void VYQVideoBgComponent::Awake() {
  VYQVideoNode::Awake();
  const float k = VYQVideoMaskNode::ScreenFitFactor(eng::Screen::width(), eng::Screen::height());
  // Multiplies the scale the object already has, unlike RefreshVideoScale, so running it twice
  // would enlarge the node twice.
  if (k != 1.0f) transform()->set_localScale(transform()->localScale() * k);
}
