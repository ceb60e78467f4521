// The XDND receiving side: which drags are accepted, what the source is told, and which drop
// events the program sees, including drags that end without data.
#include <gtest/gtest.h>

#include "platform/display/x11/xdnd.h"

using namespace tavelo::platform::display::x11;

namespace {

constexpr unsigned long kUri = 10, kText = 11, kCopy = 20, kMove = 21, kLink = 22, kSrc = 99;
constexpr uint64_t kWin = 7;

XdndTarget Target() { return XdndTarget(XdndAtoms{kUri, kCopy, kMove, kLink}); }

TEST(X11Xdnd, FilesAreDroppedWithPointKeysAndPaths) {
  XdndTarget t = Target();
  EXPECT_FALSE(t.Enter(kSrc, kWin, 5, {kText, kUri}).event);
  auto r = t.Position(kSrc, POINT{30, 40}, 100, kCopy, 0x8 /*MK_CONTROL*/);
  ASSERT_TRUE(r.event);
  EXPECT_EQ(r.event->kind, DropEvent::kEnter);
  EXPECT_EQ(r.event->point.x, 30);
  EXPECT_EQ(r.event->key_state, 0x8u);
  EXPECT_EQ(r.event->allowed, kDropCopy);
  EXPECT_TRUE(r.send_status && r.accept);
  EXPECT_EQ(r.action, kCopy);
  EXPECT_EQ(r.source, kSrc);

  r = t.Position(kSrc, POINT{31, 41}, 101, kCopy, 0);
  ASSERT_TRUE(r.event);
  EXPECT_EQ(r.event->kind, DropEvent::kOver);

  r = t.Drop(kSrc, 555);
  EXPECT_TRUE(r.request_data);
  EXPECT_EQ(r.data_time, 555u);
  EXPECT_FALSE(r.event);

  r = t.Data(std::string("file:///tmp/a%20b\r\nhttp://x/y\r\n"), "");
  EXPECT_TRUE(r.send_finished && r.accept);
  EXPECT_EQ(r.source, kSrc);
  EXPECT_EQ(r.action, kCopy);
  ASSERT_TRUE(r.event);
  EXPECT_EQ(r.event->kind, DropEvent::kDrop);
  EXPECT_EQ(r.event->window, kWin);
  EXPECT_EQ(r.event->point.y, 41);
  EXPECT_EQ(r.event->paths, std::vector<std::string>{"/tmp/a b"});
  EXPECT_FALSE(t.Active());
}

TEST(X11Xdnd, RefusalsAndEndsWithoutData) {
  {  // No uri-list offered: the source hears a refusal and the program hears nothing.
    XdndTarget t = Target();
    t.Enter(kSrc, kWin, 5, {kText});
    auto r = t.Position(kSrc, POINT{1, 1}, 1, kCopy, 0);
    EXPECT_TRUE(r.send_status);
    EXPECT_FALSE(r.accept);
    EXPECT_FALSE(r.event);
    r = t.Drop(kSrc, 2);
    EXPECT_TRUE(r.send_finished);
    EXPECT_FALSE(r.accept || r.request_data || r.event);
  }
  {  // Versions we do not speak are ignored.
    XdndTarget t = Target();
    t.Enter(kSrc, kWin, 2, {kUri});
    EXPECT_FALSE(t.Position(kSrc, POINT{1, 1}, 1, kCopy, 0).send_status);
  }
  {  // The program refuses: later statuses say so and a drop is finished at once.
    XdndTarget t = Target();
    t.Enter(kSrc, kWin, 5, {kUri});
    t.Position(kSrc, POINT{1, 1}, 1, kMove, 0);
    t.SetEffect(kDropNone);
    auto r = t.Position(kSrc, POINT{2, 2}, 2, kMove, 0);
    EXPECT_FALSE(r.accept);
    r = t.Drop(kSrc, 3);
    EXPECT_TRUE(r.send_finished);
    EXPECT_FALSE(r.accept || r.request_data);
    ASSERT_TRUE(r.event);
    EXPECT_EQ(r.event->kind, DropEvent::kLeave);
  }
  {  // Leave, and messages from a stranger in the middle of a drag.
    XdndTarget t = Target();
    t.Enter(kSrc, kWin, 5, {kUri});
    t.Position(kSrc, POINT{1, 1}, 1, kCopy, 0);
    EXPECT_FALSE(t.Position(kSrc + 1, POINT{9, 9}, 1, kCopy, 0).send_status);
    EXPECT_FALSE(t.Leave(kSrc + 1).event);
    auto r = t.Leave(kSrc);
    ASSERT_TRUE(r.event);
    EXPECT_EQ(r.event->kind, DropEvent::kLeave);
    EXPECT_FALSE(t.Active());
  }
  {  // Data that holds no local file: refused, and the drag ends as a leave.
    XdndTarget t = Target();
    t.Enter(kSrc, kWin, 5, {kUri});
    t.Position(kSrc, POINT{1, 1}, 1, kLink, 0);
    EXPECT_TRUE(t.Drop(kSrc, 2).request_data);
    auto r = t.Data(std::nullopt, "");
    EXPECT_TRUE(r.send_finished);
    EXPECT_FALSE(r.accept);
    ASSERT_TRUE(r.event);
    EXPECT_EQ(r.event->kind, DropEvent::kLeave);
  }
}

}  // namespace
