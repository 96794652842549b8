// State machines and procedures: hook order, changing state from inside OnUpdate, shutdown, and the
// procedure module's start on the real frame loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/fsm/fsm_component.h"
#include "framework/procedure/procedure.h"
#include "fw_test_support.h"

using namespace fw;

namespace {

// Every state and procedure here writes its hook calls into gLog, and the tests compare that log
// with the exact expected sequence. The first tests drive a bare machine through FsmComponent with
// two small states, A and B. The later ones use ProcedureComponent, where ProcLaunch stores a
// value in the machine and hands over to ProcMain. States run only when frames are run, so a test
// creates, starts, runs frames and then reads the log.
std::vector<std::string> gLog;

struct Owner {};

// The name is a template argument, which cannot be a string literal; it has to be an array with
// static storage, such as kA and kB below.
template <const char* Name>
struct LoggingState : FsmState<Owner> {
  void OnInit(Fsm<Owner>&) override { gLog.push_back(std::string(Name) + ".init"); }
  void OnEnter(Fsm<Owner>&) override { gLog.push_back(std::string(Name) + ".enter"); }
  void OnLeave(Fsm<Owner>&, bool shutdown) override {
    gLog.push_back(std::string(Name) + (shutdown ? ".leave(shutdown)" : ".leave"));
  }
  void OnDestroy(Fsm<Owner>&) override { gLog.push_back(std::string(Name) + ".destroy"); }
};

constexpr char kA[] = "A";
constexpr char kB[] = "B";
struct StateB : LoggingState<kB> {
  void OnUpdate(Fsm<Owner>&, float, float) override { gLog.push_back("B.update"); }
};
struct StateA : LoggingState<kA> {
  void OnUpdate(Fsm<Owner>& fsm, float, float) override {
    gLog.push_back("A.update");
    // The change happens inside this call, not at the end of the frame: A.leave and B.enter are
    // logged before the next line runs.
    ChangeState<StateB>(fsm);
    gLog.push_back("A.update.after");  // the leaving state finishes its own update
  }
};

// Builds new states on each call, since the machine takes ownership of them. The vector is filled
// by push_back because an initializer list cannot move unique_ptrs out. The order A, B is also the
// order of init and destroy that the tests expect.
std::vector<std::unique_ptr<FsmState<Owner>>> States() {
  std::vector<std::unique_ptr<FsmState<Owner>>> v;
  v.push_back(std::make_unique<StateA>());
  v.push_back(std::make_unique<StateB>());
  return v;
}

struct FsmFixture : fwtest::EngineFixture {
  FsmComponent* fsms = nullptr;
  void SetUp() override {
    EngineFixture::SetUp();
    gLog.clear();
    fsms = Add<FsmComponent>();
  }
};

// Procedures for the frame-loop test.
struct ProcLaunch : ProcedureBase {
  int enteredFrame = -1;
  void OnEnter(ProcedureOwner& owner) override {
    // Kept so that OnUpdate can log its distance from the entry, which does not depend on the
    // absolute frame number.
    enteredFrame = eng::Time::frameCount();
    gLog.push_back("launch.enter");
    // Stored as an int, which ProcMain must ask for exactly; reading it as another type would give
    // the fallback.
    owner.SetData("NextSceneId", 3);
  }
  // Defined after ProcMain, because changing to that type needs its full definition.
  void OnUpdate(ProcedureOwner& owner, float, float) override;
  void OnLeave(ProcedureOwner&, bool shutdown) override { gLog.push_back(shutdown ? "launch.leave(shutdown)" : "launch.leave"); }
};
struct ProcMain : ProcedureBase {
  int sceneId = 0;
  void OnEnter(ProcedureOwner& owner) override {
    gLog.push_back("main.enter");
    // The fallback of -1 differs from the stored 3, so a lost value shows up in sceneId.
    sceneId = owner.GetDataOr<int>("NextSceneId", -1);
  }
  void OnLeave(ProcedureOwner&, bool shutdown) override { gLog.push_back(shutdown ? "main.leave(shutdown)" : "main.leave"); }
  void OnDestroy(ProcedureOwner&) override { gLog.push_back("main.destroy"); }
};
void ProcLaunch::OnUpdate(ProcedureOwner& owner, float, float) {
  gLog.push_back("launch.update@" + std::to_string(eng::Time::frameCount() - enteredFrame));
  ChangeState<ProcMain>(owner);
}

}  // namespace

TEST_F(FsmFixture, ChangeStateFromUpdateLeavesThenEnters) {
  Fsm<Owner>* fsm = fsms->CreateFsm<Owner>("m", nullptr, States());
  ASSERT_NE(fsm, nullptr);
  ASSERT_TRUE(fsm->Start<StateA>());
  Frames(1);
  // B is entered in this frame but not updated in it; its first update is logged in the next
  // frame.
  EXPECT_EQ(gLog, (std::vector<std::string>{"A.init", "B.init", "A.enter", "A.update", "A.leave", "B.enter",
                                            "A.update.after"}));
  EXPECT_EQ(fsm->currentStateType(), &typeid(StateB));
  gLog.clear();
  Frames(1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"B.update"}));
  // State time starts again with the change: the machine has run two frames, but only one of 1/60
  // s belongs to B.
  EXPECT_FLOAT_EQ(fsm->currentStateTime(), 1.0f / 60.0f);
}

TEST_F(FsmFixture, RefusesBadStartsAndUnknownStates) {
  Fsm<Owner>* fsm = fsms->CreateFsm<Owner>("m", nullptr, States());
  EXPECT_EQ(fsms->CreateFsm<Owner>("m", nullptr, States()), nullptr) << "same owner type and name";
  EXPECT_FALSE(fsm->ChangeState<StateB>()) << "not running yet";
  // Never given to CreateFsm, so both Start and ChangeState have to refuse it. The failed change
  // must also leave A as the current state, without a half-finished leave.
  struct Unknown : FsmState<Owner> {};
  EXPECT_FALSE(fsm->Start<Unknown>());
  EXPECT_TRUE(fsm->Start<StateA>());
  EXPECT_FALSE(fsm->Start<StateB>()) << "already running";
  EXPECT_FALSE(fsm->ChangeState<Unknown>());
  EXPECT_EQ(fsm->currentStateType(), &typeid(StateA));
}

TEST_F(FsmFixture, DestroyLeavesWithShutdownThenDestroysEveryState) {
  Fsm<Owner>* fsm = fsms->CreateFsm<Owner>("m", nullptr, States());
  fsm->Start<StateB>();
  fsm->SetData("x", std::string("y"));
  gLog.clear();
  EXPECT_TRUE(fsms->DestroyFsm<Owner>("m"));
  // Only the running state is left, with the shutdown flag set. Destroy then goes to every state
  // in creation order, including A, which was never entered.
  EXPECT_EQ(gLog, (std::vector<std::string>{"B.leave(shutdown)", "A.destroy", "B.destroy"}));
  EXPECT_FALSE(fsms->HasFsm<Owner>("m"));
  EXPECT_EQ(fsms->Count(), 0);
}

TEST_F(FsmFixture, TypedDataNeedsTheExactType) {
  Fsm<Owner>* fsm = fsms->CreateFsm<Owner>("m", nullptr, States());
  fsm->SetData("NextSceneId", 7);
  ASSERT_NE(fsm->GetData<int>("NextSceneId"), nullptr);
  EXPECT_EQ(*fsm->GetData<int>("NextSceneId"), 7);
  // The stored int is not converted: asking for a float gives null, just as a key of the wrong
  // type would.
  EXPECT_EQ(fsm->GetData<float>("NextSceneId"), nullptr);
  EXPECT_EQ(fsm->GetDataOr<int>("Missing", -1), -1);
  EXPECT_TRUE(fsm->RemoveData("NextSceneId"));
  EXPECT_FALSE(fsm->HasData("NextSceneId"));
}

TEST_F(FsmFixture, ProcedureStartsOnFirstFrameAndUpdatesFromTheNext) {
  auto* procs = Add<ProcedureComponent>();
  auto* launch = procs->AddProcedure<ProcLaunch>();
  auto* main = procs->AddProcedure<ProcMain>();
  procs->SetEntranceProcedure<ProcLaunch>();
  // Choosing the entrance only records it; nothing is entered until a frame runs.
  EXPECT_EQ(procs->currentProcedure(), nullptr);
  Frames(1);
  EXPECT_EQ(procs->currentProcedure(), launch);
  EXPECT_EQ(gLog, (std::vector<std::string>{"launch.enter"}));
  Frames(1);
  EXPECT_EQ(procs->currentProcedure(), main);
  EXPECT_EQ(main->sceneId, 3) << "machine data is shared between procedures";
  // The "@1" means one frame after entry, so the frame that enters the entrance procedure does not
  // update it. ProcMain is entered within the same update and finds the 3 that ProcLaunch stored.
  EXPECT_EQ(gLog, (std::vector<std::string>{"launch.enter", "launch.update@1", "launch.leave", "main.enter"}));
  gLog.clear();
  Framework::Shutdown(ShutdownType::None);
  // ProcLaunch does not override OnDestroy, so its destruction leaves no entry here.
  EXPECT_EQ(gLog, (std::vector<std::string>{"main.leave(shutdown)", "main.destroy"}));
  EXPECT_EQ(procs->currentProcedure(), nullptr);
}

TEST_F(FsmFixture, FrameworkObjectDestroyedShutsProceduresDown) {
  auto* procs = Add<ProcedureComponent>();
  procs->AddProcedure<ProcMain>();
  procs->SetEntranceProcedure<ProcMain>();
  Frames(1);
  gLog.clear();
  // Destroying the object has to run the same leave and destroy hooks as an explicit shutdown, and
  // before this call returns, since no frame follows.
  eng::DestroyImmediate(fwObject);
  EXPECT_EQ(gLog, (std::vector<std::string>{"main.leave(shutdown)", "main.destroy"}));
}
