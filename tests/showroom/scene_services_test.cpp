// The showroom's scene services: instances, the shared sound source, the
// timed UI lock (with real clicks on a UI button), the pointer relay, the
// active canvas size, the global cube maps and the exit button.

#include "showroom/scene_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/application.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/runtime/harness.h"
#include "engine/ui/ui.h"
#include "showroom/event_trigger_listener.h"

using namespace engine;

namespace {

/// A 1920 x 1080 screen with a canvas whose units are pixels.
class ShowroomUi : public ::testing::Test {
 protected:
  // The reference resolution equals the screen size, so the scaler has nothing to scale and a box
  // given to image() can be read directly as click positions. The tests rely on this: a box {100,
  // 100, 200, 200} covers pixels 100 to 300 on both axes, so a click at (150, 150) lands inside
  // it.
  ShowroomUi() {
    Screen::setSize(1920, 1080);
    canvasObject = &h.scene().createObject("Canvas");
    canvasObject->addComponent<Canvas>();
    canvasObject->addComponent<CanvasScaler>()->referenceResolution = {1920, 1080};
    raycaster = canvasObject->addComponent<PointerRaycaster>();
  }
  // The screen size is static state that outlives the fixture, so it is put back for whichever
  // test runs next.
  ~ShowroomUi() override { Screen::setSize(1920, 1080); }

  /// An image covering the canvas box (x, y, w, h) from the lower-left corner.
  SceneObject& image(const std::string& name, Rect box) {
    SceneObject& o = h.scene().createObject(name, &canvasObject->node());
    auto* r = o.addComponent<UIRect>();
    // With both anchors and the pivot on the lower-left corner, the size delta is the full size
    // and the anchored position is the box's own corner. Spread anchors would make both values
    // relative to the canvas size.
    r->setAnchors({0, 0}, {0, 0});
    r->setPivot({0, 0});
    r->setSizeDelta(box.size());
    r->setAnchoredPosition(box.position());
    o.addComponent<UIImage>();
    return o;
  }
  /// Clicks at `p` and runs the two frames of the click.
  void clickAt(Vec2 p) {
    // The click is queued for the coming frame and does nothing by itself. The steps after it must
    // cover both press and release, or the click would still be pending when the caller checks its
    // result.
    h.input().click(h.nextFrame(), p);
    h.step(2);
  }

  Harness h;
  SceneObject* canvasObject = nullptr;
  PointerRaycaster* raycaster = nullptr;
};

// --- Instances ---

TEST(SceneServicesInstance, LastCreatedWinsAndReadsNullOnceDestroyed) {
  Harness h;
  SceneObject& a = h.scene().createObject("A");
  SceneObject& b = h.scene().createObject("B");
  Global* g1 = a.addComponent<Global>();
  SoundManager* s1 = a.addComponent<SoundManager>();
  MouseLock* m1 = a.addComponent<MouseLock>();
  ScreenResize* r1 = a.addComponent<ScreenResize>();
  EXPECT_EQ(Global::Instance.get(), g1);
  EXPECT_EQ(SoundManager::Instance.get(), s1);
  EXPECT_EQ(MouseLock::Instance.get(), m1);
  EXPECT_EQ(ScreenResize::Instance.get(), r1);

  Global* g2 = b.addComponent<Global>();
  SoundManager* s2 = b.addComponent<SoundManager>();
  MouseLock* m2 = b.addComponent<MouseLock>();
  ScreenResize* r2 = b.addComponent<ScreenResize>();
  EXPECT_EQ(Global::Instance.get(), g2);
  EXPECT_EQ(SoundManager::Instance.get(), s2);
  EXPECT_EQ(MouseLock::Instance.get(), m2);
  EXPECT_EQ(ScreenResize::Instance.get(), r2);

  // Nothing clears Instance, and the first one does not win back: it reads null.
  h.scene().destroy(b);
  // The checks come a full frame after the destroy, so they do not pin down whether the pointers
  // already read null within the destroying frame.
  h.step();
  EXPECT_FALSE(Global::Instance);
  EXPECT_FALSE(SoundManager::Instance);
  EXPECT_FALSE(MouseLock::Instance);
  EXPECT_FALSE(ScreenResize::Instance);
}

// --- SoundManager ---

class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManagerTest() {
    AudioBackend::setCurrent(&rec);
    SceneObject& o = h.scene().createObject("Sounds");
    source = o.addComponent<AudioSource>();
    sounds = o.addComponent<SoundManager>();
    sounds->audioSource = source;
    sounds->lightOpen = clip("lightOpen");
    sounds->lightClose = clip("lightClose");
    sounds->explode = clip("explode");
    sounds->colorWheel = clip("colorWheel");
    sounds->carColorChange = clip("carColorChange");
  }
  // Runs before the members are destroyed, so the static backend pointer is cleared while the
  // recorder still exists.
  ~SoundManagerTest() override { AudioBackend::setCurrent(nullptr); }

  // The name is what the recorder reports, so it is how the tests tell clips apart. The length
  // matters too: 0.5 s after the start a clip is still sounding, and after 2.5 s it has run out.
  static std::shared_ptr<AudioClip> clip(const std::string& name) {
    auto c = AudioClip::tone(440, 2.0f);
    c->setName(name);
    return c;
  }
  // Gives the first voice recorded under that name, or null if the clip was never started. The
  // tests look the voice up again for each check instead of holding the pointer while further
  // sounds start.
  const RecordingAudioBackend::Voice* voiceOf(const std::string& clipName) const {
    for (const auto& v : rec.voices())
      if (v.clip == clipName) return &v;
    return nullptr;
  }

  // Declared before the harness and therefore destroyed after it, so the recorder outlives the
  // scene and its audio source.
  RecordingAudioBackend rec;
  Harness h;
  AudioSource* source = nullptr;
  SoundManager* sounds = nullptr;
};

TEST_F(SoundManagerTest, EachOperationPlaysItsClipThroughTheOneSource) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"PlayLightOpen", "lightOpen"},       {"PlayLightClose", "lightClose"},         {"PlayExplode", "explode"},
      {"PlayColorWheelShow", "colorWheel"}, {"PlayCarColorChange", "carColorChange"},
  };
  for (const auto& [operation, clipName] : cases) {
    SCOPED_TRACE(operation);
    ASSERT_EQ(sounds->object().sendMessage(operation), 1);
    // An assertion that ends the test, because back() on an empty list in the next line would be
    // undefined.
    ASSERT_FALSE(rec.started().empty());
    EXPECT_EQ(rec.started().back(), clipName);
    ASSERT_TRUE(source->clip());
    EXPECT_EQ(source->clip()->name(), clipName);
    // The clips are not given time to run out between rounds, so a count of 1 means each operation
    // replaced the sound before it.
    EXPECT_EQ(rec.playingCount(), 1);  // never two showroom sounds at once
  }
}

TEST_F(SoundManagerTest, ExplodeDuringLightOpenCutsLightOpen) {
  sounds->PlayLightOpen();
  h.stepSeconds(0.5f);
  // Makes sure the first clip is still sounding when the second starts. Had it already ended, the
  // cut-off checks below would prove nothing.
  ASSERT_TRUE(voiceOf("lightOpen") && voiceOf("lightOpen")->playing);
  sounds->PlayExplode();
  h.step();
  EXPECT_FALSE(voiceOf("lightOpen")->playing);
  EXPECT_TRUE(voiceOf("lightOpen")->stopped);  // cut off, not run out
  ASSERT_TRUE(voiceOf("explode"));
  EXPECT_TRUE(voiceOf("explode")->playing);
  EXPECT_EQ(rec.playingCount(), 1);
}

TEST_F(SoundManagerTest, PlayRestartsTheHeldClip) {
  sounds->PlayCarColorChange();
  h.stepSeconds(2.5f);  // ran out
  EXPECT_EQ(rec.playingCount(), 0);
  sounds->Play();
  // The second entry comes from Play(), which names no clip and so repeats the one
  // PlayCarColorChange left on the source.
  EXPECT_EQ(rec.started(), (std::vector<std::string>{"carColorChange", "carColorChange"}));
  EXPECT_EQ(rec.playingCount(), 1);
}

// The fixture's source still exists in the scene, so an empty start list also shows that the
// manager does not go looking for another source once its own reference is null.
TEST_F(SoundManagerTest, NoSourceStaysSilent) {
  sounds->audioSource = nullptr;
  sounds->PlayExplode();
  sounds->Play();
  EXPECT_TRUE(rec.started().empty());
}

// --- MouseLock ---

class MouseLockTest : public ShowroomUi {
 protected:
  MouseLockTest() {
    // The button covers x 100 to 300 and y 100 to 180, which contains the (150, 140) that
    // clickGetsThrough() presses.
    SceneObject& button = image("Button", {100, 100, 200, 80});
    button.addComponent<Button>()->onClick.addListener([this] { ++clicks; });
    lock = h.scene().createObject("Lock").addComponent<MouseLock>();
    lock->raycaster = raycaster;
    h.step();
  }
  /// Clicks the button; true when the click got through.
  bool clickGetsThrough() {
    // Compares counts instead of testing for non-zero, so the helper can be called repeatedly in
    // one test. Each call also uses up game time, because the click has to run its frames.
    const int before = clicks;
    clickAt({150, 140});
    return clicks > before;
  }
  /// Runs until `seconds` after `start` (game time).
  void runUntil(double start, float seconds) {
    // Steps just the time still missing, so the frames spent on clicks in between do not add up.
    // Passing the seconds straight to stepSeconds would let each check drift later than its stated
    // moment.
    h.stepSeconds(static_cast<float>(start + seconds - h.runtime().time().time));
  }

  int clicks = 0;
  MouseLock* lock = nullptr;
};

TEST_F(MouseLockTest, ALockBlocksUiClicksForFourSeconds) {
  ASSERT_TRUE(clickGetsThrough());
  const double start = h.runtime().time().time;
  lock->Lock();
  EXPECT_FALSE(raycaster->enabled());
  EXPECT_FALSE(clickGetsThrough());
  // The checks at 3.9 and 4.1 s bracket the release at 4 s, leaving a margin on both sides for
  // time advancing in whole frames.
  runUntil(start, 3.9f);
  EXPECT_FALSE(clickGetsThrough());
  runUntil(start, 4.1f);
  EXPECT_TRUE(raycaster->enabled());
  EXPECT_TRUE(clickGetsThrough());
}

TEST_F(MouseLockTest, ASecondLockRenewsTheLockToSevenSecondsInAll) {
  const double start = h.runtime().time().time;
  lock->Lock();
  runUntil(start, 3.0f);
  // Renewed at 3 s, the lock runs to 3 + 4 = 7 s, which the checks at 6.9 and 7.1 s bracket. The
  // time left on the first lock is dropped, not added: that would give 8 s.
  lock->Lock();
  runUntil(start, 4.5f);  // the first lock's re-enable would have run by now
  EXPECT_FALSE(clickGetsThrough());
  runUntil(start, 6.9f);
  EXPECT_FALSE(clickGetsThrough());
  runUntil(start, 7.1f);
  EXPECT_TRUE(clickGetsThrough());
}

TEST_F(MouseLockTest, LockIsReachableByNameAndSwitchesWork) {
  EXPECT_EQ(lock->object().sendMessage("SetDeactive"), 1);
  EXPECT_FALSE(clickGetsThrough());
  lock->SetActive();
  EXPECT_TRUE(clickGetsThrough());
  lock->raycaster = nullptr;  // missing raycaster: nothing happens, nothing breaks
  lock->Lock();
  // Runs past the four seconds, so a delayed re-enable would also meet the missing raycaster. The
  // real raycaster was left enabled, which is why the click still works.
  h.stepSeconds(4.5f);
  EXPECT_TRUE(clickGetsThrough());
}

// --- EventTriggerListener ---

class EventTriggerListenerTest : public ShowroomUi {
 protected:
  // Makes a handler that logs "tag:object@x", such as "paint:Panel@150". The x is cut to a whole
  // number, and y is left out. The tag is captured by value because the handler outlives this
  // call.
  EventTriggerListener::VoidDelegate record(const std::string& tag) {
    return [this, tag](SceneObject& go, const PointerEvent& e) {
      calls.push_back(tag + ":" + go.name + "@" + std::to_string(static_cast<int>(e.position.x)));
    };
  }
  std::vector<std::string> calls;
};

TEST_F(EventTriggerListenerTest, GetAddsOneRelayAndReturnsItAfterwards) {
  SceneObject& panel = image("Panel", {0, 0, 100, 100});
  EventTriggerListener& first = EventTriggerListener::Get(panel);
  EventTriggerListener& again = EventTriggerListener::Get(panel);
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(panel.getComponents<EventTriggerListener>().size(), 1u);
}

TEST_F(EventTriggerListenerTest, TwoUsersOfOnClickAreCalledInOrderAppended) {
  SceneObject& panel = image("Panel", {100, 100, 200, 200});
  // Handlers are appended to a list, so a second user of the same object adds to the first one's
  // handler instead of replacing it.
  EventTriggerListener::Get(panel).onClick.push_back(record("paint"));
  EventTriggerListener::Get(panel).onClick.push_back(record("wheel"));
  clickAt({150, 150});
  EXPECT_EQ(calls, (std::vector<std::string>{"paint:Panel@150", "wheel:Panel@150"}));
}

TEST_F(EventTriggerListenerTest, EachPointerEventReachesItsList) {
  SceneObject& panel = image("Panel", {100, 100, 200, 200});
  EventTriggerListener& relay = EventTriggerListener::Get(panel);
  relay.onEnter.push_back(record("enter"));
  relay.onDown.push_back(record("down"));
  relay.onUp.push_back(record("up"));
  relay.onClick.push_back(record("click"));
  relay.onExit.push_back(record("exit"));
  relay.onSelect.push_back(record("select"));  // declared, never called
  relay.onUpdateSelect.push_back(record("updateSelect"));
  clickAt({150, 150});
  // Moves the pointer off the panel, which ends at 300. The exit event carries the new position,
  // hence "exit:Panel@900" among entries that otherwise read 150.
  h.input().mouseMove(h.nextFrame(), {900, 900});
  h.step();
  // The whole list is compared, so this checks the order as well, and a call to either select
  // handler would make it fail.
  EXPECT_EQ(calls, (std::vector<std::string>{"enter:Panel@150", "down:Panel@150", "up:Panel@150", "click:Panel@150",
                                             "exit:Panel@900"}));
}

TEST_F(EventTriggerListenerTest, HandlerAppendedDuringAClickRunsFromTheNextClick) {
  SceneObject& panel = image("Panel", {100, 100, 200, 200});
  EventTriggerListener& relay = EventTriggerListener::Get(panel);
  relay.onClick.push_back([&](SceneObject&, const PointerEvent&) {
    calls.push_back("first");
    relay.onClick.push_back(record("late"));  // may reallocate the list
  });
  clickAt({150, 150});
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  h.step(20);  // past the double-click window
  clickAt({160, 150});
  // The first handler appends another "late" on this click too, making three handlers in the list,
  // but the newest one waits again. One "late" entry is therefore expected, and its 160 shows it
  // belongs to the second click.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late:Panel@160"}));
}

TEST_F(EventTriggerListenerTest, TheToolkitsOwnListsStillWork) {
  SceneObject& panel = image("Panel", {100, 100, 200, 200});
  EventTriggerListener& relay = EventTriggerListener::Get(panel);
  int baseClicks = 0;
  // The toolkit's own listener list is separate from onClick, and one click must reach each of
  // them exactly once.
  relay.pointerClick.addListener([&](PointerEvent&) { ++baseClicks; });
  relay.onClick.push_back(record("click"));
  clickAt({150, 150});
  EXPECT_EQ(baseClicks, 1);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventTriggerListenerTest, RelaysClicksOn3DObjectsWithAColliderWhenTheUiIsLocked) {
  SceneObject& cam = h.scene().createObject("Camera");
  // Set back along z and not rotated, the camera has the box at the origin in the middle of its
  // view, so a click at (960, 540) points at it.
  cam.node().setPosition({0, 0, -10});
  cam.addComponent<Camera>();
  cam.addComponent<PhysicsRaycaster>();
  SceneObject& body = h.scene().createObject("Body_Door");
  body.addComponent<BoxCollider>()->setSize({2, 2, 2});
  EventTriggerListener::Get(body).onClick.push_back(record("paint"));
  // A UI panel over the middle of the screen takes the click while the UI
  // takes pointer input; locked, the click reaches the body behind it.
  image("Overlay", {0, 0, 1920, 1080});
  h.step();
  clickAt({960, 540});
  EXPECT_TRUE(calls.empty());
  // Switches the raycaster off directly, the same state MouseLock::Lock() leaves it in.
  raycaster->setEnabled(false);
  h.step(20);
  clickAt({960, 540});
  EXPECT_EQ(calls, (std::vector<std::string>{"paint:Body_Door@960"}));
}

// --- ScreenResize ---

TEST(ScreenResizeTest, ActiveSizeFollowsReferenceHeightAndScreenAspect) {
  struct Case {
    int screenW, screenH;
    float referenceH;
    int width, height;
  };
  // The height is the truncated reference height, and the width is that height times the screen's
  // aspect, truncated: 1920 / 1200 = 1.6 and 1080 x 1.6 = 1728. In the last row 720.7 becomes 720
  // first, and 720 x 16/9 = 1280; working from 720.7 would give 1281.
  const Case cases[] = {
      {2400, 1080, 1080, 2400, 1080},
      {1920, 1200, 1080, 1728, 1080},
      {1080, 2400, 1080, 486, 1080},    // 1080 x 0.45, truncated
      {1920, 1080, 720.7f, 1280, 720},  // the reference height is truncated too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
    Screen::setSize(c.screenW, c.screenH);
    Harness h;
    SceneObject& canvas = h.scene().createObject("Canvas");
    auto* scaler = canvas.addComponent<CanvasScaler>();
    scaler->referenceResolution = {1920, c.referenceH};
    auto* resize = canvas.addComponent<ScreenResize>();
    resize->canvasScaler = scaler;
    h.step();
    EXPECT_EQ(resize->activeWidth(), c.width);
    EXPECT_EQ(resize->activeHeight(), c.height);
    // Both sides are cast before dividing, since whole-number division would turn 1080 / 2400 into
    // 0.
    EXPECT_FLOAT_EQ(resize->m_AspectRatio, static_cast<float>(c.screenW) / static_cast<float>(c.screenH));
  }
  // The checks in the loop do not return early on failure, so this restore is reached even when a
  // case fails.
  Screen::setSize(1920, 1080);
}

// --- SetGlobalShaderValue ---

TEST(SetGlobalShaderValueTest, PublishesTheSetCubeMapsAndLeavesUnsetOnesAlone) {
  // Shader globals are static, so textures left by another test are removed first and the test's
  // own are removed at the end.
  Shader::clearGlobals();
  auto previous = std::make_shared<CubeMap>(4);
  auto blur = std::make_shared<CubeMap>(4);
  auto sharp = std::make_shared<CubeMap>(4);
  // A marker value: if an unset cubeMap were published as null, this texture would be gone after
  // the first frame.
  Shader::setGlobalTexture("_CubeMap", previous);

  Harness h;
  auto* s = h.scene().createObject("Sky").addComponent<SetGlobalShaderValue>();
  s->cubeMapBlur = blur;
  h.step();  // published on the first frame
  EXPECT_EQ(Shader::getGlobalTexture("_CubeMapBlur"), blur);
  EXPECT_EQ(Shader::getGlobalTexture("_CubeMap"), previous);

  // Swaps which of the two is set, so each property is tested both as published and as left alone.
  // No frame runs before the checks, so SetMaterial must publish at once.
  s->cubeMap = sharp;
  s->cubeMapBlur = nullptr;
  EXPECT_EQ(s->object().sendMessage("SetMaterial"), 1);
  EXPECT_EQ(Shader::getGlobalTexture("_CubeMap"), sharp);
  EXPECT_EQ(Shader::getGlobalTexture("_CubeMapBlur"), blur);
  Shader::clearGlobals();
}

// --- Exit ---

class ExitTest : public ::testing::Test {
 protected:
  ExitTest() {
    Application::resetQuit();
    // Stands in for the real opener, so no browser starts. Returning true reports the address as
    // opened.
    Application::setOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    exitButton = h.scene().createObject("Exit").addComponent<Exit>();
  }
  ~ExitTest() override {
    // The opener captures this fixture, so it has to be removed before the fixture goes away. The
    // quit request is static as well and would carry over into the next test.
    Application::setOpener({});
    Application::resetQuit();
  }
  Harness h;
  Exit* exitButton = nullptr;
  std::vector<std::string> opened;
};

TEST_F(ExitTest, AdsOpensTheStorePageWithoutQuitting) {
  EXPECT_TRUE(Application::isOpenableAddress(Exit::kDefaultStorePageUrl));
  exitButton->Btn_Ads();
  // The address was not set here, so this also checks that the component starts out with the
  // default page.
  EXPECT_EQ(opened, (std::vector<std::string>{Exit::kDefaultStorePageUrl}));
  EXPECT_FALSE(Application::quitRequested());
}

TEST_F(ExitTest, CloseOpensTheSetPageThenQuits) {
  exitButton->storePageUrl = "https://example.com/app";
  EXPECT_EQ(exitButton->object().sendMessage("Btn_Close"), 1);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/app"}));
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(ExitTest, AnAddressThatIsNotWebIsRefusedButCloseStillQuits) {
  exitButton->storePageUrl = "file:///etc/passwd";
  exitButton->Btn_Close();
  // The opener records whatever reaches it, so an empty list means the address was turned down
  // beforehand. Quitting must not depend on the page having opened.
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(h.log().contains("refused to open address"));
  EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
