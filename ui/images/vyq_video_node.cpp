#include "ui/images/vyq_video_node.h"

#include "core/log/vyq_debug.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/video/video_player.h"
#include "ui/images/vyq_image_records.h"
#include "ui/widgets/vyq_ui_services.h"

void VYQVideoNode::EnsurePlayer() {
  if (Player) return;
  Player = gameObject()->GetOrAddComponent<eng::VideoPlayer>();
  Screen = GetComponent<eng::RawImage>();
  eng::VideoPlayer* p = Player.get();
  p->set_playOnAwake(false);
  p->set_isLooping(false);
  target = eng::Texture::Create(kTargetWidth, kTargetHeight);
  // Frames go straight to the device: the cleared CPU copy (7 MB) would only wait there for the
  // first one, for good on a node whose clip never comes.
  target->Apply(true);
  p->set_targetTexture(target);
  p->set_targetSize(kTargetWidth, kTargetHeight);
  p->set_keepFrameImage(false);  // nothing reads it: 7 MB less at 1080 x 1620
  if (eng::RawImage* s = Screen.get()) s->set_texture(target);
  eng::Ref<VYQVideoNode> self = this;
  p->frameReady.Add([self](eng::VideoPlayer* v) {
    if (VYQVideoNode* n = self.get()) n->shownFrame = v->frame();
  });
  p->prepareCompleted.Add([self](eng::VideoPlayer* v) {
    VYQVideoNode* n = self.get();
    if (!n) return;
    if (n->restoring) {  // the let-go picture is back in the target: stopped, as it was left
      n->restoring = false;
      n->letGo_ = false;
      v->Stop();
      return;
    }
    if (n->PlayWhenReady) {
      v->Play();
      VYQDebug::Log(">>> video play start", VYQDebug::kLogColor, {});
    } else {
      v->Pause();
      VYQDebug::Log(">>> video play pause", VYQDebug::kLogColor, {});
    }
    n->RunReady();
  });
  p->loopPointReached.Add([self](eng::VideoPlayer* v) {
    VYQVideoNode* n = self.get();
    if (!n) return;
    if (n->OnFinished) {
      auto f = n->OnFinished;  // it stays set; a copy survives the callback replacing it
      f();
    }
    if (self && n->ReplayAtEnd && n->gameObject()->activeInHierarchy()) {
      v->set_time(0);
      v->Play();
    }
  });
  p->errorReceived.Add([self](eng::VideoPlayer*, const std::string& message) {
    VYQDebug::Log(">>> video play error：" + message, VYQDebug::kLogColor, {});
    VYQVideoNode* n = self.get();
    if (n && n->restoring) {  // the clip is gone: the target stays clear
      n->restoring = false;
      n->letGo_ = false;
    } else if (n) {
      n->RunReady();
    }
  });
}

void VYQVideoNode::RunReady() {
  auto f = std::move(OnReady);
  OnReady = nullptr;
  if (f) f();
}

void VYQVideoNode::SetupVideo(const VYQImageInfo& row, bool play, std::function<void()> ready) {
  OnReady = std::move(ready);
  DownloadVideo(row, play);
}

void VYQVideoNode::LetPictureGo() {
  if (!target || target->heldAsClear() || gameObject()->activeInHierarchy()) return;
  if (Player && Player->isPrepared()) return;  // a player hidden with its object stops; this one did not
  target->HoldAsClear();
  letGo_ = shownFrame >= 0 && Player && !Player->url().empty();
  letGoRequest = request;
}

void VYQVideoNode::CancelRestore() {
  if (!restoring) return;
  restoring = false;
  if (eng::VideoPlayer* p = Player.get()) p->Stop();
}

void VYQVideoNode::DownloadVideo(const VYQImageInfo& row, bool play) {
  EnsurePlayer();
  CancelRestore();
  OnFinished = nullptr;
  NeedsReload = false;
  PlayWhenReady = play;
  const int mine = ++request;
  IVYQVideoService* videos = UIServices::VideoService();
  if (!videos) {
    UIServices::ReportMissing("video service");
    RunReady();
    return;
  }
  eng::Ref<VYQVideoNode> self = this;
  videos->LoadVideo(row, this, [self, mine](int status, const std::string& path) {
    VYQVideoNode* n = self.get();
    if (!n || mine != n->request) return;  // a newer request supersedes this one
    if (status == CALL_SUCCESS && !path.empty()) {
      n->LocalPath = path;
      n->NeedsReload = true;
    } else {
      VYQDebug::Log(">>> video load failed", VYQDebug::kLogColor, {});
      n->RunReady();  // callers hide their placeholder either way
    }
  });
}

void VYQVideoNode::Update() {
  if (letGo_ && !restoring) {
    eng::VideoPlayer* p = Player.get();
    if (request != letGoRequest || !p) {
      letGo_ = false;  // a newer clip paints the target
    } else if (!p->isPrepared()) {
      // Shown again with no request of its own: bring the picture back (the target draws clear
      // until it comes) and stop there, as the player was left when its form was hidden.
      restoring = true;
      p->set_frame(shownFrame);
      p->Pause();
    } else {
      letGo_ = false;  // something played it directly
    }
  }
  if (!NeedsReload || LocalPath.empty()) return;
  VYQDebug::Log(">>> video reload", VYQDebug::kLogColor, {});
  NeedsReload = false;
  PrepareLocalVideo(LocalPath, PlayWhenReady);
}

void VYQVideoNode::PrepareLocalVideo(const std::string& path, bool play) {
  EnsurePlayer();
  CancelRestore();
  letGo_ = false;
  PlayWhenReady = play;
  eng::VideoPlayer* p = Player.get();
  const std::string url = "file://" + path;
  if (p->url() == url && p->isPrepared()) {
    // The same clip again: Prepare would do nothing and the ready action would never run.
    if (play) p->Play();
    else p->Pause();
    RunReady();
    return;
  }
  p->set_url(url);  // a new url stops the player, so the next Prepare opens it
  p->set_aspectRatio(eng::VideoAspectRatio::Stretch);
  p->Prepare();
}

void VYQVideoNode::PlayVideo(std::function<void()> finished) {
  EnsurePlayer();
  CancelRestore();
  letGo_ = false;
  OnFinished = std::move(finished);
  Player->Play();
  VYQDebug::Log(">>> video play start", VYQDebug::kLogColor, {});
}

void VYQVideoNode::StopVideo() {
  OnFinished = nullptr;
  PlayWhenReady = false;
  CancelRestore();  // a let-go picture is still brought back at the next update
  if (eng::VideoPlayer* p = Player.get()) p->Stop();  // Stop also rewinds to 0
  VYQDebug::Log(">>> video stop", VYQDebug::kLogColor, {});
}

void VYQVideoNode::OnDestroy() {
  OnReady = nullptr;
  OnFinished = nullptr;
}
