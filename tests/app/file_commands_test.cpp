// The file commands on the main window, answered through the file-dialog and message-box
// queues: New, Save and Save As with their names and the overwrite question, the save prompt
// before a replacing command (a save the disk refuses stops it), Close and its setting, Open
// and its filter, Open in a new window reaching a program with exactly one argument, Read me.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/commands_test_util.h"
#include "foundation/settings.h"

namespace {

using commands_test::CommandsTest;
using commands_test::Planes;
namespace T = tavelo::platform::testing;
namespace D = tavelo::platform::comdlg::testing;
namespace A = message_box_answers;
namespace fs = std::filesystem;

TEST_F(CommandsTest, NewChartFromTheDialogIsEditableAndUnmodified) {
  Open();
  NewChart("Owl", 40, 30, kNewChartPeyoteVId);
  EXPECT_EQ(w->m_chart.GetImageSize().w, 80);
  EXPECT_EQ(w->m_chart.GetImageSize().h, 60);
  EXPECT_EQ(w->m_chart.m_info.fb2.stitchLayout, 1);
  EXPECT_EQ(app_test::Readable(w->m_chart.m_info.title), "Owl");
  EXPECT_TRUE(w->IsEditable());
  EXPECT_FALSE(w->m_chart.IsModified());
  EXPECT_TRUE(w->IsMenuEnabled(kCmdSave));
  EXPECT_TRUE(w->m_documentPath.IsEmpty());
  ExpectMatchesReference(*w, "editing/new_chart_peyote_v");

  // Cancelled, the next New changes nothing.
  const std::vector<uint32_t> before = Planes(w->m_chart);
  AnswerNewChart(Chart("Other", 5, 5), kIdCancel);
  w->ExecuteCommand(kCmdNew);
  EXPECT_EQ(app_test::Readable(w->m_chart.m_info.title), "Owl");
  EXPECT_EQ(Planes(w->m_chart), before);
}

TEST_F(CommandsTest, SaveAsNamesTheFileAndAsksBeforeReplacingOne) {
  Open();
  NewChart("a/b:c");
  struct Case {
    const char* chosen;
    const char* written;
  } cases[] = {{"plain", "plain.tvcht"}, {"upper.TVCHT", "upper.TVCHT"}, {"notes.txt", "notes.txt.tvcht"}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    QueueFile(Path(c.chosen));
    EXPECT_TRUE(w->SaveChartAs());
    if (first) {
      // A chart without a path proposes its title, made a file name.
      ASSERT_EQ(D::FileDialogs().size(), 1u);
      EXPECT_EQ(D::FileDialogs()[0].name, "a_b_c");
      first = false;
    }
    EXPECT_TRUE(fs::exists(Path(c.written)));
    EXPECT_EQ(app_test::Readable(w->m_documentPath), Path(c.written));
  }
  // The file dialog's own overwrite question is off: the command asks, with the full name.
  EXPECT_EQ(D::FileDialogs().back().flags & OFN_OVERWRITEPROMPT, 0u);
  const std::string existing = Path("plain.tvcht");
  const std::string bytes = ReadFile(existing);
  w->m_chart.SetModified(true);
  QueueFile(Path("plain"));
  A::Queue(kIdNo);
  EXPECT_FALSE(w->SaveChartAs());
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].heading, "Save As");
  EXPECT_EQ(A::Boxes()[0].text,
            "The file already exists. Do you want to overwrite?\nFile name=" + existing + "  ");
  EXPECT_EQ(ReadFile(existing), bytes);
  EXPECT_EQ(app_test::Readable(w->m_documentPath), Path("notes.txt.tvcht"));
  EXPECT_TRUE(w->m_chart.IsModified());
}

TEST_F(CommandsTest, TheSavePromptStopsAReplacingCommandUnlessTheChartIsSafe) {
  Open();
  NewChart("Rose");
  // A save the disk refuses: the folder of the document is gone.
  const std::string gone = Path("gone");
  fs::create_directories(gone);
  QueueFile(gone + "/rose");
  ASSERT_TRUE(w->SaveChartAs());
  fs::remove_all(gone);
  w->m_chart.SetModified(true);

  struct Step {
    const char* name;
    std::vector<int> answers;
    bool closed;
  } steps[] = {
      {"Cancel", {kIdCancel}, false},
      // Yes saves; the write fails with its own message, and the chart stays.
      {"Yes, save refused", {kIdYes, kIdOk}, false},
      {"No", {kIdNo}, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    A::Clear();
    for (int a : s.answers) A::Queue(a);
    w->ExecuteCommand(kCmdClose);
    T::RunUntilIdle();
    ASSERT_GE(A::Boxes().size(), 1u);
    EXPECT_EQ(A::Boxes()[0].text, "This file has been changed.\nDo you save this file?");
    EXPECT_EQ(A::Boxes()[0].heading, "File Save");
    EXPECT_EQ(w->m_noChart != 0, s.closed);
  }
  // An unchanged chart closes without a question.
  NewChart("Tulip");
  A::Clear();
  w->ExecuteCommand(kCmdClose);
  EXPECT_TRUE(A::Boxes().empty());
  EXPECT_NE(w->m_noChart, 0);
}

TEST_F(CommandsTest, CloseStoresTheCurrentColourUnderThePaletteType) {
  Open();
  NewChart("Toho", 10, 10, kNewChartSquareId, kNewChartTohoBestId);
  ASSERT_EQ(w->m_chart.m_info.fb2.paletteType, 21);
  ASSERT_FALSE(w->m_currentColourName.IsEmpty());
  w->ExecuteCommand(kCmdClose);
  ZStr stored;
  ReadSetting(ZStr("[Default]"), ZStr("LastColor_21"), stored, ZStr());
  EXPECT_EQ(app_test::Readable(stored), app_test::Readable(w->m_currentColourName));
  EXPECT_NE(w->m_noChart, 0);
  EXPECT_FALSE(w->IsMenuEnabled(kCmdSave));
}

TEST_F(CommandsTest, OpenShowsChartsAndEveryFileAndReadsTheChosenOne) {
  const std::string chart = WriteChart("rose.tvcht", 12, 10, 0, 0);
  Open();
  QueueFile(chart);
  w->ExecuteCommand(kCmdOpen);
  T::RunUntilIdle();
  ASSERT_EQ(D::FileDialogs().size(), 1u);
  EXPECT_EQ(D::FileDialogs()[0].filter_descriptions,
            (std::vector<std::u16string>{u"Tavelo for Bead Weaving(*.tvcht)", u"All files (*.*)"}));
  EXPECT_EQ(app_test::Readable(w->m_documentPath), chart);
  EXPECT_TRUE(w->IsEditable());
  // Cancelled, nothing changes.
  QueueFile("");
  w->ExecuteCommand(kCmdOpen);
  EXPECT_EQ(app_test::Readable(w->m_documentPath), chart);
}

// A program standing in for this one: it writes each argument it gets as a line "[arg]" into
// a pipe the test reads, so the test waits for it without sleeping.
class OpenInNewWindowTest : public CommandsTest {
 protected:
  std::string MakeRecorder() {
    const std::string pipe = Path("args.fifo");
    EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string program = Path("fake-tavelo");
    FILE* f = fopen(program.c_str(), "w");
    fprintf(f, "#!/bin/sh\nfor a in \"$@\"; do printf '[%%s]\\n' \"$a\"; done > '%s'\n", pipe.c_str());
    fclose(f);
    chmod(program.c_str(), 0755);
    m_pipe = pipe;
    return program;
  }
  // What the program wrote, once it closed the pipe (empty after 20 s without it).
  std::string Recorded() {
    const int fd = open(m_pipe.c_str(), O_RDONLY | O_NONBLOCK);
    std::string text;
    bool writerSeen = false;
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) break;
      char buffer[512];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        text.append(buffer, static_cast<size_t>(n));
        writerSeen = true;
      } else if (n == 0 && writerSeen) {
        break;
      } else if (n < 0 && errno != EAGAIN) {
        break;
      }
    }
    close(fd);
    return text;
  }
  std::string m_pipe;
};

TEST_F(OpenInNewWindowTest, TheProgramGetsTheAbsolutePathAsItsOnlyArgument) {
  Open();
  const std::string program = MakeRecorder();
  T::SetProgramStart(program, {program});
  // Blanks, quotes, a '$' and an option-like part stay inside the one argument.
  const std::string chart = WriteChart("my \"owl\" -Ljpn $(x).tvcht", 8, 8, 0, 0);
  QueueFile(chart);
  w->ExecuteCommand(kCmdOpenInNewWindow);
  EXPECT_EQ(Recorded(), "[" + chart + "]\n");
  // This window keeps what it had.
  EXPECT_NE(w->m_noChart, 0);
}

TEST_F(CommandsTest, ReadMeIsTheProgramFoldersFileOfTheInterfaceLanguage) {
  Open();
  const std::string folder = std::string(TAVELO_TEST_BIN) + "/";
  EXPECT_EQ(app_test::Readable(w->ReadMePath()), folder + "readme_e.txt");
  PresetUiLanguage(kUiJapanese);
  EXPECT_EQ(app_test::Readable(w->ReadMePath()), folder + "readme_j.txt");
}

}  // namespace
