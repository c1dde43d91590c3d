/*
 * Drives the static channels `UIEvent`, `CameraEvent`, `ConfigEvent` and `BillBoardEvent` by
 * subscribing handlers, raising events and comparing what arrived. A handler is built by
 * `of<&Type::Method>(object)`, and that pair of object and operation decides which entry an
 * unsubscribe removes. The billboard events are instead lists that a subscriber rebuilds with `+`
 * or `-` and assigns back. Because the channels outlive a test, handlers to its objects must be
 * gone when it ends: the fixture clears its two listeners, and tests with objects of their own
 * remove those themselves.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "showroom/event_center.h"

using namespace EventCenter;

namespace {

/// Subscribers that log each call as "name:value".
struct Listener {
  std::string name;
  // Shared by the fixture's listeners, so the log also shows the order of calls across them.
  std::vector<std::string>* log;
  void OnBool(bool v) { log->push_back(name + ":" + (v ? "true" : "false")); }
  void OnOther(bool v) { log->push_back(name + ":other:" + (v ? "true" : "false")); }
  void OnAngle(int type, bool reach) { log->push_back(name + ":" + std::to_string(type) + (reach ? "+" : "-")); }
  void OnColor(Color c, const PointerEvent& e) {
    // `std::to_string` prints a float with six decimals, so 0.25f is logged as "0.250000". The x
    // position is cut to a whole number and y is not logged.
    log->push_back(name + ":" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
                   std::to_string(c.a) + "@" + std::to_string(static_cast<int>(e.position.x)));
    // Keeps only the address, to compare identity; it is good only while the raiser's event
    // exists.
    lastEvent = &e;
  }
  const PointerEvent* lastEvent = nullptr;
  void OnTargets(const std::vector<Ref<Node>>& t) { log->push_back(name + ":" + std::to_string(t.size())); }
};

using ExplodeH = UIEvent::ExplodeHandler;

class EventHub : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  Listener a{"a", &log}, b{"b", &log};
  std::vector<ExplodeH> toRemove;
  void TearDown() override {
    // The channels are static: leave them as found.
    for (auto* l : {&a, &b}) {
      // One unsubscribe removes one equal entry, so four rounds clear a listener subscribed up to
      // four times. Rounds that find nothing change nothing.
      for (int i = 0; i < 4; ++i) {
        UIEvent::unsubscribe(ExplodeH::of<&Listener::OnBool>(l));
        UIEvent::unsubscribe(UIEvent::LightFlareHandler::of<&Listener::OnBool>(l));
        UIEvent::unsubscribe(ExplodeH::of<&Listener::OnOther>(l));
        CameraEvent::unsubscribe(CameraEvent::CameraReachAngleHandler::of<&Listener::OnAngle>(l));
        ConfigEvent::unsubscribe(ConfigEvent::ClickColorWheelHandler::of<&Listener::OnColor>(l));
      }
    }
    BillBoardEvent::ShowBillBoardEvent = {};
    BillBoardEvent::SetBillBoardTargetEvent = {};
  }
};

// Neither listener is subscribed, so the log would stay empty anyway; the real test is that each
// raise returns normally.
TEST_F(EventHub, RaisesWithNoSubscriberDoNothing) {
  UIEvent::RaiseExplode(true);
  UIEvent::RaiseLightFlare(false);
  CameraEvent::RaiseCameraReachAngle(3, true);
  ConfigEvent::RaiseClickBody(true);
  ConfigEvent::RaiseClickColorWheel(Color::red(), PointerEvent{});
  BillBoardEvent::RaiseShowBillBoard(true);
  BillBoardEvent::RaiseSetBillBoardTarget({});
  EXPECT_TRUE(log.empty());
}

TEST_F(EventHub, OrderDuplicatesAndUnsubscribeOfFreshHandler) {
  UIEvent::subscribe(ExplodeH::of<&Listener::OnBool>(&a));
  UIEvent::subscribe(ExplodeH::of<&Listener::OnBool>(&b));
  UIEvent::subscribe(ExplodeH::of<&Listener::OnBool>(&a));
  UIEvent::RaiseExplode(true);
  EXPECT_EQ(log, (std::vector<std::string>{"a:true", "b:true", "a:true"}));
  log.clear();
  // A freshly built handler for the same object and operation is equal; the
  // last equal entry goes.
  UIEvent::unsubscribe(ExplodeH::of<&Listener::OnBool>(&a));
  UIEvent::RaiseExplode(false);
  // The order tells which entry went: had the first `a` been removed, `b` would come before `a`.
  EXPECT_EQ(log, (std::vector<std::string>{"a:false", "b:false"}));
  log.clear();
  // Same object, other operation, or same operation, other object: not equal.
  UIEvent::unsubscribe(ExplodeH::of<&Listener::OnOther>(&a));
  Listener c{"c", &log};
  UIEvent::unsubscribe(ExplodeH::of<&Listener::OnBool>(&c));
  UIEvent::RaiseExplode(true);
  EXPECT_EQ(log, (std::vector<std::string>{"a:true", "b:true"}));
}

/// Two operations with the same body: still two operations.
struct Twins {
  int calls = 0;
  void First(bool) { ++calls; }
  void Second(bool) { ++calls; }
};

TEST_F(EventHub, OperationsWithIdenticalBodiesAreDifferentHandlers) {
  Twins t;
  UIEvent::subscribe(ExplodeH::of<&Twins::First>(&t));
  UIEvent::subscribe(ExplodeH::of<&Twins::Second>(&t));
  UIEvent::unsubscribe(ExplodeH::of<&Twins::First>(&t));
  UIEvent::RaiseExplode(true);
  EXPECT_EQ(t.calls, 1);
  UIEvent::unsubscribe(ExplodeH::of<&Twins::First>(&t));  // gone already: Second stays
  UIEvent::RaiseExplode(true);
  EXPECT_EQ(t.calls, 2);
  // `t` is local and unknown to `TearDown`, so its last handler must go before the test returns.
  UIEvent::unsubscribe(ExplodeH::of<&Twins::Second>(&t));
  UIEvent::RaiseExplode(true);
  EXPECT_EQ(t.calls, 2);
}

TEST_F(EventHub, EventsOfOneChannelWithEqualParametersStayApart) {
  UIEvent::subscribe(UIEvent::LightFlareHandler::of<&Listener::OnBool>(&a));
  // Both events carry one bool. If they shared a list, raising the light flare would log "b:true"
  // as well.
  UIEvent::subscribe(ExplodeH::of<&Listener::OnBool>(&b));
  UIEvent::RaiseLightFlare(true);
  EXPECT_EQ(log, (std::vector<std::string>{"a:true"}));
}

/// Subscribes another listener while it is being called.
struct Recruiter {
  Listener* recruit;
  std::vector<std::string>* log;
  void OnBool(bool) {
    log->push_back("recruiter");
    UIEvent::subscribe(ExplodeH::of<&Listener::OnBool>(recruit));
    UIEvent::unsubscribe(ExplodeH::of<&Recruiter::OnBool>(this));
  }
};

TEST_F(EventHub, ChangesDuringARaiseApplyToLaterRaises) {
  Recruiter r{&b, &log};
  UIEvent::subscribe(ExplodeH::of<&Recruiter::OnBool>(&r));
  // Standing right behind the recruiter, `a` would be the one skipped if the removal shifted the
  // list being walked.
  UIEvent::subscribe(ExplodeH::of<&Listener::OnBool>(&a));
  UIEvent::RaiseExplode(true);
  // The recruiter removed itself and added b: neither change shows yet.
  EXPECT_EQ(log, (std::vector<std::string>{"recruiter", "a:true"}));
  log.clear();
  UIEvent::RaiseExplode(true);
  EXPECT_EQ(log, (std::vector<std::string>{"a:true", "b:true"}));
}

TEST_F(EventHub, LoneHandlerMayRemoveItselfWhileCalled) {
  // Here the recruit is `a`, so the second raise finds `a` alone in the list.
  Recruiter r{&a, &log};
  UIEvent::subscribe(ExplodeH::of<&Recruiter::OnBool>(&r));
  UIEvent::RaiseExplode(true);  // frees the list it was called from
  UIEvent::RaiseExplode(false);
  EXPECT_EQ(log, (std::vector<std::string>{"recruiter", "a:false"}));
}

TEST_F(EventHub, ValuesPassUnchanged) {
  CameraEvent::subscribe(CameraEvent::CameraReachAngleHandler::of<&Listener::OnAngle>(&a));
  ConfigEvent::subscribe(ConfigEvent::ClickColorWheelHandler::of<&Listener::OnColor>(&a));
  // Reach is true only above zero, so -7 is logged as "a:-7-" and 1 as "a:1+".
  for (int t : {-7, 0, 1, 999}) CameraEvent::RaiseCameraReachAngle(t, t > 0);
  PointerEvent e;
  e.position = {123, 45};
  ConfigEvent::RaiseClickColorWheel(Color{0.25f, 0.5f, 0.125f, 0.75f}, e);
  EXPECT_EQ(log, (std::vector<std::string>{"a:-7-", "a:0-", "a:1+", "a:999+",
                                           "a:0.250000,0.500000,0.125000,0.750000@123"}));
  EXPECT_EQ(a.lastEvent, &e);  // the toolkit's own record, not a copy
}

TEST_F(EventHub, BillBoardListsAreValuesBuiltBySubscribers) {
  using Show = BillBoardEvent::ShowBillBoardHandler;
  // `auto` makes a copy, which must still be empty after the event is assigned a longer list.
  auto before = BillBoardEvent::ShowBillBoardEvent;
  BillBoardEvent::ShowBillBoardEvent = BillBoardEvent::ShowBillBoardEvent + Show::of<&Listener::OnBool>(&a);
  BillBoardEvent::SetBillBoardTargetEvent =
      BillBoardEvent::SetBillBoardTargetEvent + BillBoardEvent::SetBillBoardTargetHandler::of<&Listener::OnTargets>(&b);
  EXPECT_TRUE(before.empty());  // the earlier list is unchanged
  BillBoardEvent::RaiseShowBillBoard(true);
  // Three default-built references suffice, because `OnTargets` reads only the size.
  BillBoardEvent::RaiseSetBillBoardTarget(std::vector<Ref<Node>>(3));
  EXPECT_EQ(log, (std::vector<std::string>{"a:true", "b:3"}));
  BillBoardEvent::ShowBillBoardEvent = BillBoardEvent::ShowBillBoardEvent - Show::of<&Listener::OnBool>(&a);
  EXPECT_TRUE(BillBoardEvent::ShowBillBoardEvent.empty());
  // Removing what was never there changes nothing.
  BillBoardEvent::ShowBillBoardEvent = BillBoardEvent::ShowBillBoardEvent - Show::of<&Listener::OnBool>(&b);
  EXPECT_EQ(BillBoardEvent::ShowBillBoardEvent.size(), 0u);
}

/// Counts its calls; one per object, so every handler is distinct.
struct Tally {
  // A plain int is enough: only the main thread raises, so only it writes the counts, while the
  // other threads just use the addresses.
  int calls = 0;
  void OnClick(bool) { ++calls; }
};

TEST(EventHubThreads, ChangesFromOtherThreadsDuringRaisesLoseNothing) {
  using Click = ConfigEvent::ClickBodyHandler;
  constexpr int kPerThread = 150;
  // One other thread leaves the main thread's raises alone with it the most;
  // several contend with each other too.
  for (int threadCount : {1, 4}) {
    SCOPED_TRACE(threadCount);
    std::vector<Tally> standing(64);  // the main thread's, for long raises
    for (auto& t : standing) ConfigEvent::subscribe(Click::of<&Tally::OnClick>(&t));
    // Sized once and never grown, since the handlers hold addresses of its elements.
    std::vector<Tally> tallies(static_cast<std::size_t>(threadCount * kPerThread));
    Tally mainOwn;
    // Starts at the full count before any thread runs, so the main loop cannot stop while some are
    // still to be started.
    std::atomic<int> running{threadCount};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
      // `t` is captured by value because the loop goes on changing it; the rest is by reference
      // and must outlive the threads until the join.
      threads.emplace_back([&, t] {
        // Each thread has its own slice, such as 150 to 299 for thread 1, so none removes
        // another's handlers.
        Tally* own = tallies.data() + t * kPerThread;
        for (int i = 0; i < kPerThread; ++i) ConfigEvent::subscribe(Click::of<&Tally::OnClick>(own + i));
        // Drop every even one again, built afresh.
        for (int i = 0; i < kPerThread; i += 2) ConfigEvent::unsubscribe(Click::of<&Tally::OnClick>(own + i));
        running.fetch_sub(1);
      });
    }
    // Meanwhile the main thread raises and changes the list itself.
    while (running.load() > 0) {
      ConfigEvent::RaiseClickBody(true);
      ConfigEvent::subscribe(Click::of<&Tally::OnClick>(&mainOwn));
      ConfigEvent::RaiseClickBody(true);
      ConfigEvent::unsubscribe(Click::of<&Tally::OnClick>(&mainOwn));
    }
    for (auto& th : threads) th.join();

    // How many raises each handler saw so far depends on timing, so counting restarts once the
    // threads have ended.
    for (auto& t : tallies) t.calls = 0;
    for (auto& t : standing) t.calls = 0;
    mainOwn.calls = 0;
    ConfigEvent::RaiseClickBody(true);
    // Even places were dropped and odd ones kept: handler 150 expects 0 and 151 expects 1. A lost
    // subscribe shows as 0 at an odd place, a lost unsubscribe as 1 at an even one.
    for (std::size_t i = 0; i < tallies.size(); ++i)
      ASSERT_EQ(tallies[i].calls, static_cast<int>((i % kPerThread) % 2)) << "handler " << i;
    for (const auto& t : standing) ASSERT_EQ(t.calls, 1);
    EXPECT_EQ(mainOwn.calls, 0);

    // Covers the already dropped ones too, which changes nothing. The vectors end with this pass,
    // so no handler may still point into them.
    for (auto& t : tallies) ConfigEvent::unsubscribe(Click::of<&Tally::OnClick>(&t));
    for (auto& t : standing) ConfigEvent::unsubscribe(Click::of<&Tally::OnClick>(&t));
    for (auto& t : tallies) t.calls = 0;
    ConfigEvent::RaiseClickBody(true);
    for (const auto& t : tallies) EXPECT_EQ(t.calls, 0);
  }
}

}  // namespace
