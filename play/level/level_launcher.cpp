/*
 * Starts a map level and brings its board on screen. Play checks the level's row and starts the
 * Run coroutine on one launcher object kept across scenes. Run then sets up the scene, entity
 * groups and materials, loads the layout, readies the game service, opens the in-game form and
 * waits for the board. These steps build on each other, so their order matters. The outcome is
 * left in state_ and error_: Loading while Run works, then Shown or Failed.
 */
#include "play/level/level_launcher.h"

#include <memory>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/assets/data_asset.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/layers.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/input_module.h"
#include "engine/ui/events/physics2d_raycaster.h"
#include "framework/entity/entity_component.h"
#include "framework/ui/ui_component.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_board_pieces.h"
#include "play/board/vyq_door.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/vyq_link_block.h"
#include "play/board/vyq_outline.h"
#include "play/level/vyq_game_level.h"
#include "play/board/vyq_map_entity.h"
#include "play/board/vyq_win_effect_entity.h"
#include "play/board/vyq_special_items.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "ui/forms/ui_entity.h"
#include "ui/forms/ui_extension.h"

namespace {
// The board camera: it looks along (0, 0.2, 1), tilted up a little, so the blocks show their sides.
constexpr float kCameraTilt = -11.31f;
// Distance from the rig's root to the camera, measured back along the view direction.
constexpr float kCameraDistance = 27.0f;
}  // namespace

void LevelLauncher::RegisterTypes() {
  // Registration runs once per process, however often Play is called. Some names differ from their
  // class, such as "VYQFloorClip" for FloorClip, so keep the strings when renaming a class.
  static bool done = false;
  if (done) return;
  done = true;
  auto& reg = eng::TypeRegistry::Get();
  reg.RegisterComponent<VYQFrame>("VYQFrame");
  reg.RegisterComponent<VYQDragHandler>("VYQDragHandler");
  reg.RegisterComponent<VYQColliderBlock>("VYQColliderBlock");
  reg.RegisterComponent<VYQColliderGD>("VYQColliderGD");
  reg.RegisterComponent<VYQBlock>("VYQBlock");
  reg.RegisterComponent<VYQDoor>("VYQDoor");
  reg.RegisterComponent<VYQDoorLock>("VYQDoorLock");
  reg.RegisterComponent<VYQGD>("VYQGD");
  reg.RegisterComponent<VYQWall>("VYQWall");
  reg.RegisterComponent<VYQGround>("VYQGround");
  reg.RegisterComponent<VYQMapManager>("VYQMapManager");
  reg.RegisterComponent<FloorClip>("VYQFloorClip");
  reg.RegisterComponent<VYQMapEntity>("VYQMapEntity");
  reg.RegisterComponent<VYQWinEffectEntity>("VYQWinEffectEntity");
  reg.RegisterComponent<VYQGameCell>("VYQGameCell");
  reg.RegisterComponent<VYQGameCenter>("VYQGameCenter");
  reg.RegisterComponent<VYQGameForm>("VYQGameForm");
  reg.RegisterComponent<LevelLauncher>("VYQLevelLauncher");
  reg.RegisterComponent<VYQSpecialItem>("VYQSpecialItem");
  reg.RegisterComponent<VYQIceBlock>("VYQIceBlock");
  reg.RegisterComponent<VYQChainLock>("VYQChainLock");
  reg.RegisterComponent<VYQKey>("VYQKey");
  reg.RegisterComponent<VYQBomb>("VYQBomb");
  reg.RegisterComponent<VYQSpecialDoor>("VYQSpecialDoor");
  reg.RegisterComponent<VYQIceDoor>("VYQIceDoor");
  reg.RegisterComponent<VYQLinkBlock>("VYQLinkBlock");
  reg.RegisterComponent<VYQChain>("VYQChain");
  reg.RegisterComponent<TestOutline>("TestOutline");
  reg.RegisterComponent<VYQOutline>("VYQOutline");
  eng::RegisterDataAsset<VYQGameMaterial>("VYQGameMaterial");
  eng::RegisterDataAsset<VYQGameLevel>("VYQGameLevel");
  eng::Layers::Define("Block");
  eng::Layers::Define("Door");
  eng::Layers::Define("Chain");
}

void LevelLauncher::SetUpBoardCamera(eng::GameObject* camGo) {
  if (!camGo) return;
  camGo->set_tag("MainCamera");
  camGo->transform()->set_localEulerAngles({kCameraTilt, 0, 0});
  // The rotation must be set first because forward() depends on it. Backing off 27 along the
  // tilted view puts the camera near (0, -5.3, -26.5), so it looks straight at its parent's
  // origin.
  camGo->transform()->set_localPosition(camGo->transform()->forward() * -kCameraDistance);
  auto* cam = camGo->GetOrAddComponent<eng::Camera>();
  cam->fieldOfView = 50;
  cam->nearClipPlane = 0.5f;
  cam->farClipPlane = 200;
  eng::Color bg;
  eng::TryParseHtmlColor(kBackground, bg);
  cam->backgroundColor = bg;
  // Lets the event system hit the board's 2D colliders through this camera.
  camGo->GetOrAddComponent<eng::Physics2DRaycaster>();
}

void LevelLauncher::EnsureScene() {
  if (!eng::Camera::main()) {
    // Only a scene without the game's wiring gets here; the board still shows, on a plain camera
    // shaped as the level camera rig: the camera under a root that the board places.
    VYQDebug::LogWarning0("Level play found no board camera (the scene lacks InstallGameServices); a plain one is made");
    eng::GameObject* rig = eng::GameObject::Create("GameCamera");
    eng::GameObject* root = eng::GameObject::Create("Root", rig->transform());
    SetUpBoardCamera(eng::GameObject::Create("Main Camera", root->transform()));
  } else if (!eng::Camera::main()->GetComponent<eng::Physics2DRaycaster>()) {
    // A camera the scene already has keeps its own place and lens settings; it gains only the
    // raycaster that board touches need.
    eng::Camera::main()->gameObject()->AddComponent<eng::Physics2DRaycaster>();
  }
  if (!eng::EventSystem::current()) {
    VYQDebug::LogWarning0("Level play found no event system (the scene lacks InstallGameServices); one is made");
    eng::GameObject* es = eng::GameObject::Create("EventSystem");
    es->AddComponent<eng::EventSystem>();
    es->AddComponent<eng::StandaloneInputModule>();
  }
  // Applies to the whole input, not just the board: one finger at a time.
  eng::Input::set_multiTouchEnabled(false);
}

// True means only that loading has begun. Failures after that, such as a missing layout, show up
// in the launcher's state and error, not in this result.
bool LevelLauncher::Play(int mapId) {
  RegisterTypes();
  LevelLauncher* launcher = s_current.get();
  if (!launcher) {
    eng::GameObject* go = eng::GameObject::Create("VYQLevelLauncher");
    eng::DontDestroyOnLoad(go);
    launcher = go->AddComponent<LevelLauncher>();
    s_current = launcher;
  }
  // An earlier Run must stop before the fields change, or it could go on and write its own outcome
  // over the new level's.
  launcher->StopAllCoroutines();
  launcher->mapId_ = mapId;
  launcher->error_.clear();
  // Entity rows come from the game's table (the in-game form says so too; a launch may come first).
  EntityExtension::UseEntityTable<VYQLogic::VYQEntityInfo>();
  auto* game = VYQJGameService::Instance();
  game->ReloadCatalogues();
  if (!VYQLogic::DataTables::Row<VYQLogic::VYQMapLevelInfo>(mapId)) {
    launcher->Fail("there is no map level " + std::to_string(mapId));
    return false;
  }
  // Set before the coroutine starts, so that a Run failing straight away does not have its Failed
  // state overwritten by Loading.
  launcher->state_ = State::Loading;
  launcher->StartCoroutine(launcher->Run(mapId));
  return true;
}

void LevelLauncher::Fail(const std::string& why) {
  state_ = State::Failed;
  error_ = why;
  VYQDebug::Error("Level " + std::to_string(mapId_) + " cannot be played: " + why);
}

eng::Routine LevelLauncher::Run(int mapId) {
  EnsureScene();
  if (fw::EntityComponent* entities = VYQGameEntryBase::Entity()) {
    // The groups outlive a single launch, so each is added only when absent.
    if (!entities->HasEntityGroup("Game")) {
      entities->AddEntityGroup("Game");
      entities->SetInstanceCapacity("Game", 0);  // a played board is never shown again
    }
    if (!entities->HasEntityGroup("Effect")) entities->AddEntityGroup("Effect");
  }
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  if (ui && !ui->HasUIGroup("Default")) ui->AddUIGroup("Default", 1);

  auto* game = VYQJGameService::Instance();
  if (!game->Material()) {
    game->LoadGameMaterial();
    // Waits at most 600 frames, about 10 seconds at 60 frames per second. Missing materials are
    // only logged, and the level goes on.
    for (int i = 0; i < 600 && !game->Material(); ++i) co_await eng::NextFrame{};
    if (!game->Material()) VYQDebug::LogWarning0("Level play runs without its colour materials");
  }
  // Play found this row already, but frames may have passed while the materials loaded, so it is
  // looked up afresh.
  const VYQLogic::VYQMapLevelInfo* row = VYQLogic::DataTables::Row<VYQLogic::VYQMapLevelInfo>(mapId);
  if (!row) {
    Fail("there is no map level " + std::to_string(mapId));
    co_return;
  }
  // The answer outlives this routine: a second Play may stop it while the load is under way.
  struct Answer {
    int value = 0;  // 1 loaded, 2 refused, 3 missing
    std::string group;
  };
  auto answer = std::make_shared<Answer>();
  // Both callbacks hold their own share of the answer and only write to it; the loop below polls
  // it each frame. An answer given during the call itself ends that loop without a wait.
  game->PreloadMapLayout(
      *row, [answer](bool ok) { answer->value = ok ? 1 : 2; },
      [answer](const std::string& group) {
        answer->value = 3;
        answer->group = group;
      });
  for (int i = 0; i < 600 && answer->value == 0; ++i) co_await eng::NextFrame{};
  // A value still 0 here means that no callback came within the 600 frames, which gives the last
  // of the three messages.
  if (answer->value != 1) {
    Fail(answer->value == 2   ? "its layout breaks the layout rules (see the log)"
         : answer->value == 3 ? "its layout is missing (resource group '" + answer->group + "')"
                              : "its layout did not load");
    co_return;
  }

  // A fresh level: the status machine starts from None, then the board makes it ready.
  if (game->Status() != GameEnumStatus::None) game->QuitGame();
  // Comes after the old game has been quit and before the form opens, since the form branch below
  // reads the level's time from the game service.
  game->PrepareMapLevel(*row);
  if (ui && !VYQGameForm::Current()) {
    auto info = VYQUIFormBaseInfo::Make(VYQGameForm::FormId, "UI", "", VYQGameForm::FormAsset, "Default", false, false);
    // The map id travels to the new form as its user data.
    VYQUIExtensionBase::OpenUIForm(ui, *info, fw::UserData(mapId));
    for (int i = 0; i < 600 && !VYQGameForm::Current(); ++i) co_await eng::NextFrame{};
    // A missing form is tolerated, unlike a missing board further down, which fails the launch.
    if (!VYQGameForm::Current()) VYQDebug::LogWarning0("The in-game form did not open; the level runs without it");
  } else if (VYQGameForm* form = VYQGameForm::Current()) {
    // A form that is already open is not opened again, so it is handed the new level's number and
    // time directly.
    form->SetLevelNumber(mapId);
    form->ShowTime(game->TimeLeft(), game->LevelTime());
  }
  game->StartGame(false);
  // StartGame does not hand back the board, so Run watches for the current map entity, again for
  // up to 600 frames.
  for (int i = 0; i < 600 && !VYQMapEntity::Current(); ++i) co_await eng::NextFrame{};
  if (!VYQMapEntity::Current()) {
    Fail("its board did not show");
    co_return;
  }
  // Reached only with the board present; every failure above has returned before this.
  state_ = State::Shown;
}
