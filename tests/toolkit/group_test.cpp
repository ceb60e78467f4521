// Button groups (one checked member, the change reported to the owner) and the tab-order
// builder.
#include <memory>

#include "controls_test_util.h"
#include "toolkit/button.h"
#include "toolkit/group.h"

using namespace controls_test;

namespace {

// A check-type button that reports its checks to its group, as check boxes and radio buttons.
class GroupButton : public ZButton {
 public:
  GroupButton() {
    m_faceStyle |= kFaceCheckType;
    m_widgetState |= kReportsToGroup;
  }
};

class GroupTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 100, 100, 300, 200));
    for (int i = 0; i < 3; ++i) {
      members[i] = std::make_unique<GroupButton>();
      ASSERT_TRUE(members[i]->CreateInRect(&host, 10 + i, ZRect{10, 10 + 30 * i, 89, 33 + 30 * i}));
      group.AddMember(members[i].get());
    }
    group.m_owner = &host;
    group.m_groupId = 50;
    T::RunUntilIdle();
    host.Take();
  }
  void ClickMember(int i) {
    PressAt(members[i].get(), 20, 10);
    ReleaseHere();
  }
  Host host;
  ZGroup group;
  std::unique_ptr<GroupButton> members[3];
};

}  // namespace

TEST_F(GroupTest, SelectingByIdIsSilentAndAClickMovesTheChoice) {
  group.SelectById(11);
  EXPECT_EQ(group.m_selection, 2);
  EXPECT_TRUE(members[1]->IsChecked());
  EXPECT_TRUE(host.notes.empty());
  ClickMember(2);
  EXPECT_TRUE(members[2]->IsChecked());
  EXPECT_FALSE(members[1]->IsChecked());
  EXPECT_EQ(group.m_selection, 3);
  // The member's press and click, the group's change, then the member's check report.
  EXPECT_EQ(host.Take(), (Notes{{12, 11}, {12, 1}, {50, 2}, {12, 111}}));
  // A checked member cannot be pressed again: nothing changes, no click.
  ClickMember(2);
  EXPECT_TRUE(members[2]->IsChecked());
  EXPECT_EQ(host.Take(), (Notes{{12, 11}}));
}

TEST_F(GroupTest, UnknownIdsAndGroupIdZeroChangeAndSendNothing) {
  group.SelectById(99);
  EXPECT_EQ(group.m_selection, 0);
  for (auto& m : members) EXPECT_FALSE(m->IsChecked());
  group.m_groupId = 0;
  group.SelectById(10);
  ClickMember(1);
  ClickMember(2);
  EXPECT_EQ(group.m_selection, 3);
  for (const auto& n : host.notes) EXPECT_NE(n.second, 2);
  // Selecting the current member again is silent too.
  group.m_groupId = 50;
  host.Take();
  group.Select(3);
  EXPECT_TRUE(host.notes.empty());
}

TEST_F(GroupTest, AMemberThatGoesAwayLeavesTheGroup) {
  group.SelectById(12);
  members[0].reset();
  EXPECT_EQ(group.m_members.Count(), 2);
  EXPECT_EQ(group.m_selection, 2);  // still the member with id 12
  members[2].reset();
  EXPECT_EQ(group.m_selection, 0);
  group.SelectById(12);  // nobody has it any more
  EXPECT_EQ(group.m_selection, 0);
  group.SelectById(11);
  EXPECT_EQ(group.m_selection, 1);
  EXPECT_TRUE(members[1]->IsChecked());
}

TEST_F(GroupTest, AGroupThatGoesAwayIsForgottenByItsMembers) {
  auto early = std::make_unique<ZGroup>();
  GroupButton loose;
  ASSERT_TRUE(loose.CreateInRect(&host, 20, ZRect{150, 10, 229, 33}));
  early->AddMember(&loose);
  EXPECT_EQ(loose.m_group, early.get());
  early.reset();
  EXPECT_EQ(loose.m_group, nullptr);
  // Clicking and checking the loose button reaches no group.
  host.Take();
  PressAt(&loose, 20, 10);
  ReleaseHere();
  EXPECT_EQ(host.Take(), (Notes{{20, 11}, {20, 1}, {20, 111}}));
}

TEST_F(GroupTest, TabOrderBuilderCollectsIdsAndAppliesOnce) {
  ZStatic a, b, c;
  ASSERT_TRUE(a.CreateInRect(&host, 101, ZRect{150, 10, 200, 20}));
  ASSERT_TRUE(b.CreateInRect(&host, 102, ZRect{150, 30, 200, 40}));
  ASSERT_TRUE(c.CreateInRect(&host, 103, ZRect{150, 50, 200, 60}));
  host.SetTabOrder(Str("7,8"));
  {
    ZTabOrderBuilder builder(&host);
    builder.AddWidget(&a).AddWidget(nullptr).AddWidget(&b).AddWidget(&c);
    EXPECT_EQ(StrToUtf8(builder.m_idText), "101,102,103");
    EXPECT_EQ(a.Owner(), &host);
    EXPECT_EQ(host.m_children->controls.Count(), 3);
    builder.Apply();
    EXPECT_EQ(StrToUtf8(host.m_children->tabOrder), "101,102,103");
    host.SetTabOrder(Str("9"));
    builder.Apply();  // a second time does nothing
    EXPECT_EQ(StrToUtf8(host.m_children->tabOrder), "9");
  }
  EXPECT_EQ(StrToUtf8(host.m_children->tabOrder), "9");
  {
    ZTabOrderBuilder unapplied(&host);
    unapplied.AddWidget(&c);
  }
  EXPECT_EQ(StrToUtf8(host.m_children->tabOrder), "103");
}
