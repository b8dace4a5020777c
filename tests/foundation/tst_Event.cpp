/*
 * Checks TEvent, which calls its listeners in the order they connected, and the TConnection tokens
 * that Connect returns. A listener hears only while its token lives and has not been disconnected.
 * Listeners may disconnect one another during a notification, and a token may be moved or outlive
 * its event.
 */
#include "foundation/uEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(Event, EveryConnectedListenerHearsInOrder) {
  TEvent<int> event;
  std::vector<int> heard;
  TConnection first = event.Connect([&](int v) { heard.push_back(v * 10 + 1); });
  TConnection second = event.Connect([&](int v) { heard.push_back(v * 10 + 2); });
  event.Notify(4);
  EXPECT_EQ(heard, (std::vector<int>{41, 42}));
  // Both tokens are still alive here, so both listeners count.
  EXPECT_EQ(event.ListenerCount(), 2);
}

TEST(Event, DisconnectedListenerHearsNothing) {
  TEvent<> event;
  int a = 0, b = 0;
  TConnection first = event.Connect([&] { ++a; });
  {
    TConnection second = event.Connect([&] { ++b; });
    event();
  } // the token goes: so does the listener
  first.Disconnect();
  event();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(event.HasListeners());
  EXPECT_FALSE(first.IsConnected());
}

TEST(Event, ListenersMayDisconnectEachOtherWhileBeingTold) {
  TEvent<> event;
  int later = 0;
  TConnection second;
  TConnection first = event.Connect([&] { second.Disconnect(); });
  second = event.Connect([&] { ++later; });
  event();
  event();
  // The first listener disconnects the second before it is reached, so the second never runs, not
  // even during the first notification.
  EXPECT_EQ(later, 0);
}

TEST(Event, TokenOutlivingItsEventIsHarmless) {
  auto event = std::make_unique<TEvent<>>();
  TConnection token = event->Connect([] {});
  EXPECT_TRUE(token.IsConnected());
  event.reset();
  // Destroying the event leaves the token reporting no connection instead of referring to a freed
  // event.
  EXPECT_FALSE(token.IsConnected());
  token.Disconnect(); // nothing to do, nothing to crash
}

TEST(Event, MovedTokenKeepsTheConnection) {
  TEvent<> event;
  int heard = 0;
  TConnection moved;
  {
    TConnection token = event.Connect([&] { ++heard; });
    moved = std::move(token);
  }
  event();
  EXPECT_EQ(heard, 1);
}
