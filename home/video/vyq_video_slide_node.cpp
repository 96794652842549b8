/*
 * Shows the clips of one video as a ring of cards that the left and right buttons turn. All
 * placement follows from current_: it decides each card's slot and which card is in front, and
 * each slot has a fixed pose. A click changes current_ first, then StartAnimation records a start
 * and an end pose per card, Update blends between them frame by frame, and ApplyLayout sets the
 * exact final layout. SetData must supply a video before the queries for the current picture give
 * a result.
 */
#include "home/video/vyq_video_slide_node.h"

#include <algorithm>
#include <string>

#include "core/log/vyq_debug.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/rect_transform.h"
#include "home/image/vyq_image_service.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_image_records.h"

void VYQVideoSlideNode::Awake() { Bind(); }

void VYQVideoSlideNode::Bind() {
  // Both Awake and SetData come here, in either order. The flag keeps the click listeners from
  // being added twice, which would turn the ring two steps per click.
  if (bound_) return;
  bound_ = true;
  eng::GameObject* go = gameObject();
  for (int i = 0; i < kCards; ++i) {
    const std::string path = "Layout/Item" + std::to_string(i + 1);
    eng::GameObject* item = go->Find(path);
    if (!item) {
      VYQDebug::LogWarning0("VYQVideoSlideNode: no card " + path);
      // The card's entry stays empty; Place and Read return early for it, so the other cards still
      // move.
      continue;
    }
    Card& card = cards_[size_t(i)];
    card.object = item;
    eng::CanvasGroup* fade = item->GetComponent<eng::CanvasGroup>();
    // Poses carry an alpha, so a card without a CanvasGroup gets one; otherwise it could not fade.
    card.fade = fade ? fade : item->AddComponent<eng::CanvasGroup>();
    if (eng::GameObject* image = item->Find("Image/Mask/Image")) card.image = image->GetComponent<VYQImageNode>();
  }
  if (eng::GameObject* l = go->Find("ButtonLeft"))
    if (eng::Button* b = l->GetComponent<eng::Button>()) b->onClick.AddListener([this] { OnLeftClick(); });
  if (eng::GameObject* r = go->Find("ButtonRight"))
    if (eng::Button* b = r->GetComponent<eng::Button>()) b->onClick.AddListener([this] { OnRightClick(); });
}

// Only the pointer to the video is kept, so the row must outlive its use here. A null video leaves
// the previous one in place, and current_ is not reset.
void VYQVideoSlideNode::SetData(const VYQLogic::VYQVideoInfo* video, std::function<void()> changed) {
  if (!video) return;
  video_ = video;
  changed_ = std::move(changed);
  Bind();
  ApplyLayout();
  const auto& ids = video->ImageIds();
  for (int i = 0; i < kCards; ++i) {
    VYQImageNode* node = cards_[size_t(i)].image.get();
    if (!node) continue;
    // Cards beyond the video's clips, and clips without a picture row, show the select box
    // instead.
    const VYQImageInfo* row = i < int(ids.size()) ? FindImageInfo(ids[size_t(i)]) : nullptr;
    if (row) node->SetImage(row, row->ImageName, true, true);
    else node->ShowSelectBox();
  }
}

int VYQVideoSlideNode::GetCurrentImageId() const {
  if (!video_) return -1;
  const auto& ids = video_->ImageIds();
  const int front = FrontCard(current_);
  return front < int(ids.size()) ? ids[size_t(front)] : -1;
}

const VYQImageInfo* VYQVideoSlideNode::CurrentRow() const {
  const int id = GetCurrentImageId();
  // Turns away the -1 that stands for no picture, and 0 as well.
  return id >= 1 ? FindImageInfo(id) : nullptr;
}

std::shared_ptr<VYQImageData> VYQVideoSlideNode::GetCurrentImageData() const {
  const VYQImageInfo* row = CurrentRow();
  return row ? VYQImageService::Instance()->FindImageData(row, "") : nullptr;
}

void VYQVideoSlideNode::OnRightClick() {
  if (animating_) return;
  // Changed before the animation starts, so changed_ already sees the new front picture while the
  // cards are still moving. Clicks during the movement are dropped, not queued.
  current_ = (current_ + 1) % kCards;
  StartAnimation(false);
  if (changed_) changed_();
}

void VYQVideoSlideNode::OnLeftClick() {
  if (animating_) return;
  // With four cards, adding 3 is one step back without a negative remainder: 0 becomes 3 and 2
  // becomes 1.
  current_ = (current_ + 3) % kCards;
  StartAnimation(true);
  if (changed_) changed_();
}

VYQVideoSlideNode::Pose VYQVideoSlideNode::PoseOf(int slot) {
  const Slot& s = kSlots[size_t(slot)];
  return {{s.x, 0}, s.scale, eng::Quaternion::Euler(0, 0, s.rotationZ), s.alpha};
}

void VYQVideoSlideNode::Place(Card& card, const Pose& pose) {
  eng::GameObject* go = card.object.get();
  if (!go) return;
  eng::Transform* t = go->transform();
  if (auto* rect = dynamic_cast<eng::RectTransform*>(t)) rect->set_anchoredPosition(pose.position);
  else t->set_localPosition({pose.position.x, pose.position.y, 0});
  t->set_localScale({pose.scale, pose.scale, 1});
  t->set_localRotation(pose.rotation);
  if (eng::CanvasGroup* fade = card.fade.get()) fade->set_alpha(pose.alpha);
}

// Mirrors Place: it reads the same position property that Place writes, and the x scale alone is
// enough because Place scales x and y alike.
VYQVideoSlideNode::Pose VYQVideoSlideNode::Read(const Card& card) const {
  Pose p;
  eng::GameObject* go = card.object.get();
  if (!go) return p;
  eng::Transform* t = go->transform();
  if (auto* rect = dynamic_cast<eng::RectTransform*>(t)) p.position = rect->anchoredPosition();
  else p.position = {t->localPosition().x, t->localPosition().y};
  p.scale = t->localScale().x;
  p.rotation = t->localRotation();
  p.alpha = card.fade ? card.fade->alpha() : 1;
  return p;
}

void VYQVideoSlideNode::BringFront() {
  Card& front = cards_[size_t(FrontCard(current_))];
  if (eng::GameObject* go = front.object.get()) go->transform()->SetAsLastSibling();
}

void VYQVideoSlideNode::ApplyLayout() {
  for (int i = 0; i < kCards; ++i) Place(cards_[size_t(i)], PoseOf(SlotOf(i, current_)));
  BringFront();
}

void VYQVideoSlideNode::StartAnimation(bool left) {
  animating_ = true;
  elapsed_ = 0;
  for (int i = 0; i < kCards; ++i) {
    Card& card = cards_[size_t(i)];
    const int slot = SlotOf(i, current_);
    // Moving back, the card that wraps round leaves to the far right and fades out.
    card.to = PoseOf(left && slot == 0 ? 4 : slot);
    // The card that wraps round the other way comes in from the far side.
    if (!left && slot == 3) Place(card, PoseOf(4));
    if (left && slot == 1) Place(card, PoseOf(0));
    // Read after the jumps above, so a card moved to its entry pose starts the blend from there
    // and not from its old place.
    card.from = Read(card);
  }
}

void VYQVideoSlideNode::Update() {
  if (!animating_) return;
  if (elapsed_ < kAnimTime) {
    const float t = std::clamp(elapsed_ / kAnimTime, 0.0f, 1.0f);
    // Smoothstep: slow at both ends. A t of 0.25 gives 0.0625 * 2.5 = 0.15625, and 0.5 gives 0.5.
    const float eased = t * t * (3 - 2 * t);
    for (Card& card : cards_) {
      Pose p;
      p.position = {card.from.position.x + (card.to.position.x - card.from.position.x) * eased,
                    card.from.position.y + (card.to.position.y - card.from.position.y) * eased};
      p.scale = card.from.scale + (card.to.scale - card.from.scale) * eased;
      p.rotation = eng::Quaternion::Lerp(card.from.rotation, card.to.rotation, eased);
      p.alpha = card.from.alpha + (card.to.alpha - card.from.alpha) * eased;
      Place(card, p);
    }
    BringFront();
    // Time is added after drawing, so the first frame shows the start poses.
    elapsed_ += eng::Time::deltaTime();
    return;
  }
  // Needed beyond rounding: after a left turn the wrapped card has ended at pose 4, and this puts
  // it into slot 0, where the next turn expects it.
  ApplyLayout();
  animating_ = false;
}
