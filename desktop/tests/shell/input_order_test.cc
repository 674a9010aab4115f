#include "shell/input_order.h"

#include <gtest/gtest.h>

namespace korrin::shell {
namespace {

using enum input_order::input;

TEST(InputOrder, APressAfterUnseenPressesOfTheOtherKindWaitsAndEverythingAfterItWaitsBehindIt) {
  input_order order;
  EXPECT_FALSE(order.must_wait(other));
  EXPECT_FALSE(order.must_wait(button_press));
  EXPECT_FALSE(order.must_wait(button_press));  // clicks keep their order among themselves
  EXPECT_FALSE(order.must_wait(other));
  EXPECT_TRUE(order.must_wait(key_press));  // the two clicks are not yet seen
  EXPECT_EQ(order.awaited(), 2u);
  EXPECT_EQ(order.seen(2), 1u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(order.must_wait(key_press));  // keys keep their order among themselves
    EXPECT_FALSE(order.must_wait(other));
  }
  EXPECT_EQ(order.awaited(), std::nullopt);
  EXPECT_TRUE(order.must_wait(button_press));
  EXPECT_EQ(order.awaited(), 6u);
  // Keys typed after the click, and the pointer, stay behind it.
  EXPECT_TRUE(order.must_wait(other));
  EXPECT_TRUE(order.must_wait(key_press));
  EXPECT_TRUE(order.must_wait(other));
  EXPECT_TRUE(order.must_wait(key_press));
  EXPECT_TRUE(order.must_wait(button_press));

  EXPECT_EQ(order.seen(5), 0u);  // one key still on its way
  // The click and its release; the key after it waits until the page has seen the click.
  EXPECT_EQ(order.seen(6), 2u);
  EXPECT_EQ(order.awaited(), 7u);
  EXPECT_EQ(order.seen(7), 3u);  // both keys and what lies between them
  EXPECT_EQ(order.awaited(), 9u);
  EXPECT_EQ(order.seen(9), 1u);
  EXPECT_EQ(order.awaited(), std::nullopt);
  EXPECT_FALSE(order.must_wait(button_press));
}

TEST(InputOrder, PressesThatNeverReachThePageOrANewPageReleaseWhatWaits) {
  input_order order;
  order.must_wait(key_press);
  EXPECT_TRUE(order.must_wait(button_press));
  EXPECT_TRUE(order.must_wait(key_press));
  EXPECT_EQ(order.seen(0), 0u);
  EXPECT_EQ(order.seen_all(), 1u);  // the click; the key now waits for the click
  EXPECT_EQ(order.seen_all(), 1u);
  EXPECT_FALSE(order.must_wait(other));

  EXPECT_TRUE(order.must_wait(button_press));
  EXPECT_TRUE(order.must_wait(other));
  EXPECT_EQ(order.page_loaded(), 2u);
  // The new page's count starts again, and a count beyond what was sent changes nothing.
  EXPECT_EQ(order.seen(10), 0u);
  order.must_wait(key_press);
  EXPECT_TRUE(order.must_wait(button_press));
}

}  // namespace
}  // namespace korrin::shell
