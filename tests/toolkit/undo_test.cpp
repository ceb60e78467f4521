/*
 * Checks undo histories with an object whose whole state is one int, so a snapshot can be read
 * back as a number. IntUndo records that int as IntItem entries and logs what Step hands back
 * through Restore, which shows both the order and the extent of a step. Under ZUndo, entry 1 is
 * the starting state that Reset records, and later entries are states after a change. The tests on
 * a bare ZUndoHistory or ZUndoTextList push records directly and look at count, position and
 * chaining.
 */
#include "toolkit/undo.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

// A record of the fake object's one int.
class IntItem : public ZVarItem {
 public:
  explicit IntItem(int v) : value(v) {}
  int32_t GetTypeId() const override { return 40; }
  int value;
};

// An undo stack over one int; every Restore is logged.
class IntUndo : public ZUndo {
 public:
  // The type id is checked before the cast, so a null or a record of another kind leaves both the
  // state and the log alone.
  void Restore(ZVarItem* record) override {
    if (!record || record->GetTypeId() != 40) return;
    state = static_cast<IntItem*>(record)->value;
    restored.push_back(state);
  }
  // If the allocation fails, Push gets null, which it refuses without adding an entry.
  void Record() override {
    if (m_enabled) m_history.Push(new (std::nothrow) IntItem(state));
  }
  // The object changes, then its snapshot goes in, chained to the next or not.
  void Change(int v, bool continued = false) {
    // Needs Reset first: the flag goes on the newest entry, the one Record has just pushed. The
    // state changes before Record, so the entry holds the result of the change.
    state = v;
    Record();
    m_history.GetAt(m_history.Count())->m_continued = continued ? 1 : 0;
  }
  std::vector<int> Values() const {
    std::vector<int> v;
    for (int i = 1; i <= m_history.Count(); ++i) v.push_back(static_cast<IntItem*>(m_history.GetAt(i))->value);
    return v;
  }
  int state = 0;
  std::vector<int> restored;
};

}  // namespace

TEST(ZUndo, ChainedStepIsUndoneAndRedoneAsOne) {
  IntUndo u;
  u.Record();  // disabled until Reset: nothing
  EXPECT_EQ(u.m_history.Count(), 0);
  u.Reset();
  EXPECT_FALSE(u.Step(false)) << "entry 1 is never stepped past";
  u.Change(1, true);
  u.Change(2, true);
  u.Change(3);
  EXPECT_EQ(u.m_history.m_position, 4);

  ASSERT_TRUE(u.Step(false));
  // Undo goes back from 3 and passes 2 and 1, both chained to their next, until it rests on the
  // unchained 0.
  EXPECT_EQ(u.restored, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(u.m_history.m_position, 1);
  EXPECT_FALSE(u.Step(false));

  u.restored.clear();
  ASSERT_TRUE(u.Step(true));
  EXPECT_EQ(u.restored, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(u.m_history.m_position, 4);
  EXPECT_FALSE(u.Step(true));
}

TEST(ZUndo, ThirtyRecordsKeepTwentyFive) {
  IntUndo u;
  u.Reset();
  for (int i = 1; i <= 30; ++i) u.Change(i);
  // Reset's 0 and the 30 changes make 31 entries; 0 to 5 leave and 6 to 30 stay. The oldest is the
  // floor, hence 24 undos.
  EXPECT_EQ(u.m_history.Count(), 25);
  EXPECT_EQ(u.m_history.m_position, 25);
  EXPECT_EQ(u.Values().front(), 6);
  int undos = 0;
  while (u.Step(false)) ++undos;
  EXPECT_EQ(undos, 24);
  EXPECT_EQ(u.state, 6);
}

TEST(ZUndo, NewRecordAfterUndoDropsTheRedoTail) {
  IntUndo u;
  u.Reset();
  u.Change(1);
  u.Change(2);
  ASSERT_TRUE(u.Step(false));
  u.Change(7);
  // The undo rested on 1, so the push replaces 2 with 7.
  EXPECT_EQ(u.Values(), (std::vector<int>{0, 1, 7}));
  EXPECT_FALSE(u.CanRedo());
  EXPECT_FALSE(u.Step(true));
}

TEST(ZUndoHistory, ChainedOldestStepLeavesAsAWhole) {
  // Base 0: entries are changes.
  ZUndoHistory h;
  h.m_limit = 5;
  // Records 0 and 1 are chained to their next, so the first step ends at record 2.
  const bool flags[] = {true, true, false, false, false, false};
  for (int i = 0; i < 6; ++i) {
    auto* r = new IntItem(i);
    r->m_continued = flags[i];
    ASSERT_TRUE(h.Push(r));
  }
  // The sixth push overflows: records 0, 1 and 2 (one step) leave together.
  EXPECT_EQ(h.Count(), 3);
  EXPECT_EQ(h.m_position, 3);
  EXPECT_EQ(static_cast<IntItem*>(h.GetAt(1))->value, 3);
  EXPECT_FALSE(h.Push(nullptr));
  EXPECT_EQ(h.Count(), 3);
}

TEST(ZUndo, BaseOneNeverRestsInTheMiddleOfAStep) {
  IntUndo u;
  u.Reset();
  u.m_history.m_limit = 4;
  u.Change(1, true);
  u.Change(2, true);
  u.Change(3);  // S0, 1*, 2*, 3: full
  u.Change(4);  // S0 goes; 1* and 2* were the middle of the step that ended at 3
  // With S0 alone gone, undo could come to rest on 1*, a half-done step. So 3 becomes the new
  // floor.
  EXPECT_EQ(u.Values(), (std::vector<int>{3, 4}));
  EXPECT_EQ(u.m_history.m_position, 2);
  ASSERT_TRUE(u.Step(false));
  EXPECT_EQ(u.restored, (std::vector<int>{3}));
  EXPECT_FALSE(u.Step(false));
}

TEST(ZUndoHistory, TextRecordsAndTheJournal) {
  ZUndoTextList journal;
  EXPECT_EQ(journal.CurrentTextItem(), nullptr);
  EXPECT_FALSE(journal.CurrentIsContinued());
  EXPECT_FALSE(journal.LoadCurrentName());

  ASSERT_TRUE(journal.ResetBase1());
  ASSERT_TRUE(journal.PushText(ZStr("IMG:Pencil"), 1));
  ASSERT_TRUE(journal.PushText(ZStr("CLT:Add"), 0));
  ASSERT_TRUE(journal.Push(new IntItem(1)));
  EXPECT_EQ(journal.CurrentTextItem(), nullptr) << "type id 40 is no text record";
  EXPECT_FALSE(journal.CurrentIsContinued());
  EXPECT_FALSE(journal.LoadCurrentName());
  EXPECT_TRUE(journal.m_currentName.IsEmpty());

  ASSERT_TRUE(journal.MoveBack());
  ASSERT_TRUE(journal.LoadCurrentName());
  EXPECT_EQ(std::string(journal.m_currentName.CStr()), "CLT:Add");
  EXPECT_FALSE(journal.CurrentIsContinued());
  ASSERT_TRUE(journal.MoveBack());
  EXPECT_TRUE(journal.CurrentIsContinued());
  // ResetBase1 added no record, so three pushes give position 3 and three moves reach 0. Unlike
  // Step, MoveBack goes past entry 1.
  ASSERT_TRUE(journal.MoveBack());
  EXPECT_FALSE(journal.MoveBack());
  EXPECT_EQ(journal.CurrentTextItem(), nullptr) << "position 0";
  EXPECT_TRUE(journal.MoveForward());

  journal.Clear();
  EXPECT_EQ(journal.Count(), 0);
  EXPECT_EQ(journal.m_position, 0);
  EXPECT_EQ(journal.m_base, 1);
}
