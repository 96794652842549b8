/*
 * Moves one set of UI elements between template layouts. Awake() indexes the templates and their
 * real counterparts by relative path, and OnEnable() then picks a layout by screen size. Apply()
 * copies the full placement for an orientation, while ApplyHand() copies positions alone from the
 * templates of the orientation that Apply() or CheckOrientation() last recorded. An orientation
 * switch writes positions again without looking at the hand, so the hand has to be applied after
 * it.
 */
#include "ui/forms/vyq_ui_orientation.h"

#include <vector>

#include "engine/runtime/screen.h"

namespace {
bool IsTemplateName(const std::string& n) {
  return n == VYQUIOrientation::PORTRAIT || n == VYQUIOrientation::LANDSCAPE;
}
}  // namespace

void VYQUIOrientation::Seed(eng::Transform* templateRoot, Map& into) {
  // Depth first; a template-named node starts an empty path for its subtree and is not a key.
  struct Item {
    eng::Transform* node;
    std::string parentPath;
  };
  std::vector<Item> stack;
  // Children are pushed last to first so that they are popped in sibling order, which decides
  // which of two nodes with the same path is met first.
  for (int i = templateRoot->childCount() - 1; i >= 0; --i) stack.push_back({templateRoot->GetChild(i), ""});
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    const std::string& name = it.node->gameObject()->name();
    std::string path;
    // Below PORTRAIT, the node LEFT/Content/Button gets the key "LEFT/Content/Button". A node
    // without a RectTransform gets no key but still adds its name to the paths of its children.
    if (!IsTemplateName(name)) {
      path = it.parentPath.empty() ? name : it.parentPath + "/" + name;
      if (!into.count(path))  // the first node found for a path wins
        if (auto* rt = dynamic_cast<eng::RectTransform*>(it.node)) into.emplace(path, eng::Ref<eng::RectTransform>(rt));
    }
    for (int i = it.node->childCount() - 1; i >= 0; --i) stack.push_back({it.node->GetChild(i), path});
  }
}

void VYQUIOrientation::Awake() {
  // The parent test accepts a direct child only, whatever depth Find() may search.
  if (eng::Transform* p = transform()->Find(PORTRAIT); p && p->parent() == transform()) Seed(p, mPortraitDic);
  if (eng::Transform* l = transform()->Find(LANDSCAPE); l && l->parent() == transform()) Seed(l, mLandscapeDic);
  for (const Map* m : {&mPortraitDic, &mLandscapeDic})
    for (const auto& [key, _] : *m) {
      if (mContentsDic.count(key)) continue;
      if (auto* rt = dynamic_cast<eng::RectTransform*>(transform()->Find(key)))
        mContentsDic.emplace(key, eng::Ref<eng::RectTransform>(rt));
    }
}

void VYQUIOrientation::OnEnable() {
  // Equal width and height count as portrait.
  if (eng::Screen::width() > eng::Screen::height()) DoLandscape();
  else DoPortrait();
}

void VYQUIOrientation::Start() { CheckOrientation(); }

void VYQUIOrientation::CheckOrientation() {
  mOrientation = eng::Screen::width() > eng::Screen::height() ? Orientation::LANDSCAPE : Orientation::PORTRAIT;
}

void VYQUIOrientation::Apply(Orientation o, const Map& templates) {
  // Recorded first, so a callback run by DoCallBreak() that calls DoLeft() or DoRight() already
  // reads the new orientation's templates.
  mOrientation = o;
  for (const auto& [key, tpl] : templates) {
    auto it = mContentsDic.find(key);
    if (!tpl || it == mContentsDic.end() || !it->second) continue;
    eng::RectTransform* content = it->second.get();
    content->set_position(tpl->position());
    content->set_localScale(tpl->localScale());
    content->set_rotation(tpl->rotation());
    content->set_sizeDelta(tpl->sizeDelta());
  }
  DoCallBreak();
}

void VYQUIOrientation::DoPortrait() { Apply(Orientation::PORTRAIT, mPortraitDic); }
void VYQUIOrientation::DoLandscape() { Apply(Orientation::LANDSCAPE, mLandscapeDic); }

eng::Routine VYQUIOrientation::OnPortrait() {
  co_await eng::WaitForFixedUpdate{};
  DoPortrait();
}

eng::Routine VYQUIOrientation::OnLandscape() {
  co_await eng::WaitForFixedUpdate{};
  DoLandscape();
}

void VYQUIOrientation::CheckLeftRight() {
  if (mLeftRightHand == LeftRightHand::Left) DoLeft();
  else DoRight();
}

void VYQUIOrientation::ApplyHand(LeftRightHand hand, const std::string& side) {
  mLeftRightHand = hand;
  const Map& templates = mOrientation == Orientation::LANDSCAPE ? mLandscapeDic : mPortraitDic;
  const std::string prefix = side + "/";
  for (const auto& [key, tpl] : templates) {
    // For the side "LEFT", the key "LEFT/Content/Button" passes and yields the path
    // "Content/Button"; the bare key "LEFT" lacks the slash and is passed over.
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    if (!tpl) continue;
    const std::string path = key.substr(prefix.size());
    auto it = mContentsDic.find(path);
    // mContentsDic holds only paths that are template keys themselves. An element with nothing but
    // a hand template is missing there and is looked up in the tree.
    eng::Transform* content = it != mContentsDic.end() ? it->second.get() : transform()->Find(path);
    if (content) content->set_position(tpl->position());
  }
}

void VYQUIOrientation::DoLeft() { ApplyHand(LeftRightHand::Left, LEFT); }
void VYQUIOrientation::DoRight() { ApplyHand(LeftRightHand::Right, RIGHT); }
