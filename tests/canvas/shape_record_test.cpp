// The shape record and the set's walks: reset defaults, point shapes and point editing, end
// points with signed frames, deep copies, style copies, resizing by every handle with and
// without mirroring, bounds, grouping and ungrouping with their ids.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/shape.h"
#include "canvas/shape_set.h"

namespace {

ZShapeFrame Frame(double x, double y, double w, double h) { return ZShapeFrame{x, y, w, 0, 0, h}; }

// Checks the cross terms too, so a frame that picked up a slant fails even when its position and
// size are right.
void ExpectFrame(const ZShapeFrame& f, double x, double y, double w, double h) {
  EXPECT_DOUBLE_EQ(f.x, x);
  EXPECT_DOUBLE_EQ(f.y, y);
  EXPECT_DOUBLE_EQ(f.ax, w);
  EXPECT_DOUBLE_EQ(f.ay, 0);
  EXPECT_DOUBLE_EQ(f.bx, 0);
  EXPECT_DOUBLE_EQ(f.by, h);
}

// Stores the first point and the signed way to the second: from (10, 10) to (0, 20) gives a width
// of -10 and a height of 10. The shape is on the heap, to be handed to a set or list of members.
ZShape* NewLine(double x0, double y0, double x1, double y1) {
  auto* s = new ZShape();
  s->Setup(kShapeLine, Frame(x0, y0, x1 - x0, y1 - y0));
  return s;
}

TEST(ShapeRecord, ResetDefaultsAndHarmlessClear) {
  ZShape s;
  EXPECT_EQ(s.m_type, kShapeLine);
  EXPECT_EQ(s.m_style, kShapeOutline);
  EXPECT_EQ(s.m_lineColour, 0u);
  EXPECT_EQ(s.m_fillColour, 0xFFFFFFu);
  EXPECT_EQ(s.m_ownership, 0u);
  ExpectFrame(s.m_frame, 0, 0, 0, 0);
  s.Clear();
  // The second call meets a shape that has already given up its parts, and must leave it a usable
  // default line.
  s.Clear();
  EXPECT_EQ(s.m_type, kShapeLine);

  // Each type's geometry class and owned parts.
  struct Case { int32_t type; int32_t geometryClass; bool points; bool group; };
  // Types 4, 6 and 7 own a point list and type 5 a child set. Owning points is not the same as
  // being editable: type 4 has them without the flag.
  for (const Case c : {Case{-1, kClassPointMarker, false, false}, Case{1, kClassLine, false, false},
                       Case{2, kClassBox, false, false}, Case{3, kClassEllipse, false, false},
                       Case{4, kClassBox, true, false}, Case{5, kClassBox, false, true},
                       Case{6, kClassNone, true, false}, Case{7, kClassNone, true, false}}) {
    ZShape t;
    t.Setup(c.type, Frame(1, 2, 3, 4));
    EXPECT_EQ(t.GeometryClass(), c.geometryClass) << c.type;
    EXPECT_EQ(t.m_points != nullptr, c.points) << c.type;
    EXPECT_EQ(t.m_childSet != nullptr, c.group) << c.type;
    EXPECT_EQ((t.m_ownership & kPointsEditable) != 0, c.type == 6 || c.type == 7) << c.type;
  }
}

TEST(ShapeRecord, PointShapesKeepTheirEndsAndEditPointsNormalises) {
  ZShape s;
  // The negative height makes the line run from (10, 10) to (20, 5), so the last point lies above
  // the first.
  s.Setup(kShapeLine, Frame(10, 10, 10, -5));
  double x = 0, y = 0;
  s.GetLastPoint(&x, &y);
  EXPECT_DOUBLE_EQ(x, 20);
  EXPECT_DOUBLE_EQ(y, 5);
  s.ConvertToPointShape(kShapeLine);
  EXPECT_EQ(s.m_points, nullptr);

  s.ConvertToPointShape(kShapePolyline);
  ASSERT_EQ(s.PointCount(), 2);
  // The frame's sign counts: (0, 0) and (1, 1) still run from (10, 10) to (20, 5).
  s.GetFirstPoint(&x, &y);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_DOUBLE_EQ(y, 10);
  s.GetLastPoint(&x, &y);
  EXPECT_DOUBLE_EQ(x, 20);
  EXPECT_DOUBLE_EQ(y, 5);

  // Adds (30, 0) behind the last point. The frame is then rebuilt from the bounds of all points, x
  // 10 to 30 and y 0 to 10, which turns the negative height positive. Every stored fraction has to
  // be recomputed with it, or the old points would move.
  s.EditPoint(3, 0, 30, 0);
  ExpectFrame(s.m_frame, 10, 0, 20, 10);
  ASSERT_EQ(s.PointCount(), 3);
  // In the new frame (10, 10) is (0, 10 / 10), (20, 5) is (10 / 20, 5 / 10) and (30, 0) is (20 /
  // 20, 0).
  const double expected[3][2] = {{0, 1}, {0.5, 0.5}, {1, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(s.Point(i + 1)->x, expected[i][0]) << i;
    EXPECT_DOUBLE_EQ(s.Point(i + 1)->y, expected[i][1]) << i;
  }
  // Insert before the first, move one, and an index outside the points changes nothing.
  s.EditPoint(1, 0, 10, 20);
  ExpectFrame(s.m_frame, 10, 0, 20, 20);
  // The index of a move counts from 1: this takes the second point from (10, 10) to (20, 20),
  // which becomes (10 / 20, 20 / 20) in the frame.
  s.EditPoint(2, 2, 20, 20);
  // There are four points. Had the index been clamped to the last one, (99, 99) would show up in
  // the last point below.
  s.EditPoint(2, 9, 99, 99);
  ASSERT_EQ(s.PointCount(), 4);
  s.GetFirstPoint(&x, &y);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_DOUBLE_EQ(y, 20);
  EXPECT_DOUBLE_EQ(s.Point(2)->x, 0.5);
  EXPECT_DOUBLE_EQ(s.Point(2)->y, 1);
  s.GetLastPoint(&x, &y);
  EXPECT_DOUBLE_EQ(x, 30);
  EXPECT_DOUBLE_EQ(y, 0);

  ZShape empty;
  empty.Setup(kShapePolyline, Frame(5, 5, 1, 1));
  // x still holds 30 from above, so the zeros show that both outputs are written even without
  // points, and that the frame's corner (5, 5) is not used instead.
  empty.GetFirstPoint(&x, &y);
  EXPECT_DOUBLE_EQ(x, 0);
  EXPECT_DOUBLE_EQ(y, 0);
}

// With all points on one vertical the frame's width is 0, and dividing by it would store NaN. A
// stored 0 still gives the right place, since x = 4 + 0 x 0; on the other axis y = 7 + 1 x 2 = 9.
TEST(ShapeRecord, EditPointOnOneAxisStoresZero) {
  ZShape s;
  s.Setup(kShapePolyline, Frame(0, 0, 0, 0));
  s.EditPoint(0, 0, 4, 7);
  s.EditPoint(0, 0, 4, 9);  // every point at x = 4
  EXPECT_DOUBLE_EQ(s.m_frame.ax, 0);
  for (int i = 1; i <= s.PointCount(); ++i) {
    EXPECT_FALSE(std::isnan(s.Point(i)->x));
    EXPECT_DOUBLE_EQ(s.Point(i)->x, 0);
  }
  double x = 0, y = 0;
  s.GetLastPoint(&x, &y);
  EXPECT_DOUBLE_EQ(x, 4);
  EXPECT_DOUBLE_EQ(y, 9);
}

TEST(ShapeRecord, CopiesAreDeepAndStyleCopiesLeaveGeometry) {
  ZShape group;
  group.Setup(kShapeGroup, Frame(0, 0, 10, 10));
  ZShape* inner = new ZShape();
  inner->Setup(kShapeGroup, Frame(1, 1, 2, 2));
  ZShape* leaf = NewLine(1, 1, 3, 3);
  // Selection is set on two levels, to show that the copy drops it at every depth and not just for
  // direct members.
  leaf->m_selected = 1;
  inner->m_childSet->Add(leaf);
  inner->m_selected = 1;
  group.m_childSet->Add(inner);
  group.SetText(ZStr("note"));
  group.m_id = 7;

  ZShape* copy = ZShape::NewCopy(group);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_id, 7);
  ASSERT_NE(copy->m_firstText, nullptr);
  EXPECT_EQ(ZStr::CompareText("note", *copy->m_firstText), 0);
  // Positions in a set count from 1.
  ZShape* copiedInner = copy->m_childSet->At(1);
  ASSERT_NE(copiedInner, nullptr);
  EXPECT_NE(copiedInner, inner);
  EXPECT_EQ(copiedInner->m_selected, 0);
  ZShape* copiedLeaf = copiedInner->m_childSet->At(1);
  ASSERT_NE(copiedLeaf, nullptr);
  EXPECT_EQ(copiedLeaf->m_selected, 0);
  // Changing the copy and then reading the original shows that the two leaves share no storage.
  copiedLeaf->m_frame.x = 99;
  EXPECT_DOUBLE_EQ(leaf->m_frame.x, 1);
  // NewCopy returns a heap shape that belongs to the caller.
  ZShape::Delete(copy);

  ZShape source;
  source.Setup(kShapeRect, Frame(5, 5, 5, 5));
  source.m_style |= kShapeFill;
  source.m_lineColour = 0x123456;
  source.m_lineStyle = kLineDecorated;
  source.m_linePattern = 7;
  source.m_width = 3;
  source.m_kind = 4;
  source.m_shade = 0xFF;
  ZShape target;
  target.Setup(kShapeLine, Frame(1, 2, 3, 4));
  ZShape::CopyStyle(source, &target);
  EXPECT_EQ(target.m_type, kShapeLine);
  ExpectFrame(target.m_frame, 1, 2, 3, 4);
  // The source has outline and fill, but the line receives just the outline: the style copy does
  // not make a line filled.
  EXPECT_EQ(target.m_style & (kShapeOutline | kShapeFill), kShapeOutline);
  EXPECT_EQ(target.m_lineColour, 0x123456u);
  EXPECT_EQ(target.m_linePattern, 7);
  EXPECT_EQ(target.m_kind, 4);
  // Of the 0xFF given to the source, the low four bits arrive.
  EXPECT_EQ(target.m_shade, 0xFu);
}

TEST(ShapeRecord, ResizeFrameByEveryHandle) {
  // Saved frame (2, 2)-(6, 6), reference (0, 0)-(10, 10), factors 2: per handle a drag that
  // keeps to its side of the anchor and one that crosses it on every scaled axis.
  struct Case {
    int handle;
    ZRealRect drag;
    double x, y, w, h;
  };
  // The drag starts at the anchor and ends at the pointer; the factors are sizes without sign, and
  // the side the pointer is on decides the direction. Handle 1 anchors at (10, 10), 8 from the
  // frame's x = 2. Kept to its side, x = 10 - 2 x 8 = -6 with width 8; crossed, x = 10 + 2 x 8 =
  // 26 with width -8. Handles 5 and 6 leave x alone, 7 and 8 leave y alone.
  const Case cases[] = {
      {1, {10, 10, 0, 0}, -6, -6, 8, 8},   {1, {10, 10, 20, 20}, 26, 26, -8, -8},
      {2, {0, 0, 20, 20}, 4, 4, 8, 8},     {2, {0, 0, -5, -5}, -4, -4, -8, -8},
      {3, {0, 10, 20, 0}, 4, -6, 8, 8},    {3, {0, 10, -5, 20}, -4, 26, -8, -8},
      {4, {10, 0, 0, 20}, -6, 4, 8, 8},    {4, {10, 0, 20, -5}, 26, -4, -8, -8},
      {5, {5, 10, 5, 0}, 2, -6, 4, 8},     {5, {5, 10, 5, 20}, 2, 26, 4, -8},
      {6, {5, 0, 5, 20}, 2, 4, 4, 8},      {6, {5, 0, 5, -5}, 2, -4, 4, -8},
      {7, {10, 5, 0, 5}, -6, 2, 8, 4},     {7, {10, 5, 20, 5}, 26, 2, -8, 4},
      {8, {0, 5, 20, 5}, 4, 2, 8, 4},      {8, {0, 5, -5, 5}, -4, 2, -8, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    ZShape s;
    s.Setup(kShapeRect, Frame(2, 2, 4, 4));
    // Resizing starts from the saved frame, so it must be filled before the call.
    s.m_savedFrame = s.m_frame;
    s.ResizeFrame(c.handle, ZRealRect{0, 0, 10, 10}, c.drag, 2, 2);
    ExpectFrame(s.m_frame, c.x, c.y, c.w, c.h);
  }

  // A group's members scale about the same anchor.
  ZShapeSet set;
  ZShape* group = new ZShape();
  group->Setup(kShapeGroup, Frame(2, 2, 4, 4));
  group->m_childSet->Add(NewLine(3, 3, 5, 5));
  group->m_selected = 1;
  set.Add(group);
  // SaveFrames comes first here too, and has to reach the members: the line is not selected itself
  // but is scaled with its group. Note that ResizeSelected takes the factors before the drag,
  // while ResizeFrame takes them after it.
  set.SaveFrames(true);
  set.ResizeSelected(2, ZRealRect{0, 0, 10, 10}, 2, 2, ZRealRect{0, 0, 20, 20});
  ExpectFrame(group->m_frame, 4, 4, 8, 8);
  // About the anchor (0, 0) the line's start goes from 3 to 6 and its extent from 2 to 4.
  ExpectFrame(group->m_childSet->At(1)->m_frame, 6, 6, 4, 4);
}

TEST(ShapeSet, BoundsMovesAndCopies) {
  ZShapeSet set;
  // Drawn right to left, so its frame has a negative width; the bounds must still come out with x0
  // below x1.
  ZShape* line = NewLine(10, 10, 0, 20);
  line->m_selected = 1;
  set.Add(line);
  set.Add(NewLine(50, 50, 60, 60));
  ZRealRect b;
  set.GetSelectedBounds(&b);
  EXPECT_DOUBLE_EQ(b.x0, 0);
  EXPECT_DOUBLE_EQ(b.y0, 10);
  EXPECT_DOUBLE_EQ(b.x1, 10);
  EXPECT_DOUBLE_EQ(b.y1, 20);

  // The last argument limits the move to selected shapes, so the second line stays at 50.
  set.MoveBy(1, 2, true);
  EXPECT_DOUBLE_EQ(set.At(1)->m_frame.x, 11);
  EXPECT_DOUBLE_EQ(set.At(2)->m_frame.x, 50);

  ZShapeList copy;
  // Position 2 picks a single shape from the list.
  CopyShapeList(&copy, set.m_shapes, 2, false, true);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.GetAt(1)->m_id, 2);
  // Position 0 takes both shapes and adds them behind the one already copied, 1 + 2 = 3. Entry 2
  // is therefore the copy of the selected line, with its selection kept.
  CopyShapeList(&copy, set.m_shapes, 0, true, false);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.GetAt(2)->m_selected, 1);

  ZShapeSet none;
  none.Add(NewLine(0, 0, 1, 1));
  none.GetSelectedBounds(&b);
  // b still held 10 from the first set, so this shows that the bounds are reset when nothing is
  // selected.
  EXPECT_DOUBLE_EQ(b.x1, 0);
}

TEST(ShapeSet, GroupAndUngroupRenumberTheMembers) {
  ZShapeSet set;
  for (int i = 0; i < 3; ++i) set.Add(NewLine(i, i, i + 5, i + 5));
  set.At(1)->m_selected = 1;
  set.At(3)->m_selected = 1;
  ZShape* group = ZShapeSet::GroupSelected(0, 0, 7, 7, &set);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(set.Count(), 2);
  EXPECT_EQ(set.At(1)->m_id, 2);
  EXPECT_EQ(set.At(2), group);
  // The group goes to the end of the set and takes the next id, 4, not one of those its members
  // gave up.
  EXPECT_EQ(group->m_id, 4);
  EXPECT_EQ(group->m_selected, 0);
  ExpectFrame(group->m_frame, 0, 0, 7, 7);
  ASSERT_EQ(group->m_childSet->Count(), 2);
  EXPECT_EQ(group->m_childSet->At(1)->m_id, 1);
  EXPECT_EQ(group->m_childSet->At(2)->m_id, 2);
  EXPECT_EQ(group->m_childSet->At(1)->m_selected, 0);
  // Member frames stay in the coordinates of the whole drawing, not relative to the group, so
  // ungrouping needs no conversion.
  EXPECT_DOUBLE_EQ(group->m_childSet->At(2)->m_frame.x, 2);

  // Grouping left the group unselected, and ungrouping looks for a selected one.
  group->m_selected = 1;
  set.UngroupFirstSelected();
  ASSERT_EQ(set.Count(), 3);
  // The members return at the end of the set, in order, with the ids they had in the group.
  EXPECT_EQ(set.At(2)->m_id, 1);
  EXPECT_EQ(set.At(3)->m_id, 2);
  EXPECT_DOUBLE_EQ(set.At(3)->m_frame.x, 2);

  // Nothing selected, or an empty set: no group.
  EXPECT_EQ(ZShapeSet::GroupSelected(0, 0, 1, 1, &set), nullptr);
  EXPECT_EQ(set.Count(), 3);
  ZShapeSet empty;
  EXPECT_EQ(ZShapeSet::GroupSelected(0, 0, 1, 1, &empty), nullptr);
}

TEST(ShapeSet, DeepNestingIsFreedAndCopiedWithinTheLimit) {
  // 200 levels made by hand: clearing walks them without recursion, a copy stops at the limit.
  ZShape root;
  root.Setup(kShapeGroup, Frame(0, 0, 1, 1));
  ZShape* level = &root;
  for (int i = 0; i < 200; ++i) {
    auto* child = new ZShape();
    child->Setup(kShapeGroup, Frame(0, 0, 1, 1));
    level->m_childSet->Add(child);
    level = child;
  }
  ZShape copy;
  copy.CopyFrom(root);
  int depth = 0;
  // Follows the first child of each level until a group is empty. The root is not counted, so the
  // original would give 200.
  for (const ZShape* s = &copy; s->m_childSet && s->m_childSet->Count() > 0; s = s->m_childSet->At(1)) ++depth;
  // The limit cuts the copy short and keeps the levels above it.
  EXPECT_EQ(depth, kMaxGroupDepth);
  root.Clear();
  EXPECT_EQ(root.m_childSet, nullptr);
}

}  // namespace
