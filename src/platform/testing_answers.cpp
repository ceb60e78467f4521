// The test interface's answerer of modal questions: the answers queued for message boxes, file
// dialogs and printer settings dialogs, and the record of every box and dialog shown. Installed by the first call of the test
// interface that needs it, and by testing::Reset.
#include <deque>

#include "platform/comdlg/testing.h"
#include "platform/modal_answers.h"
#include "platform/spool/testing.h"
#include "platform/testing.h"

namespace tavelo::platform {
namespace {

class TestAnswerer : public ModalAnswerer {
 public:
  bool AnswerMessageBox(const MessageBoxQuestion&, int* id) override {
    if (box_answers.empty()) return false;
    *id = box_answers.front();
    box_answers.pop_front();
    return true;
  }
  void MessageBoxEnded(const MessageBoxQuestion& q, int id) override {
    boxes.push_back(testing::MessageBoxRecord{q.caption, q.text, q.type, id});
  }
  bool AnswerFileDialog(const FileDialogQuestion& q, FileDialogReply* reply) override {
    dialogs.push_back(q);
    if (dialog_answers.empty()) return false;
    *reply = dialog_answers.front();
    dialog_answers.pop_front();
    return true;
  }

  bool AnswerPrintSettings(const PrintSettingsQuestion& q, PrintSettingsReply* reply) override {
    settings.push_back(q);
    if (settings_answers.empty()) return false;
    *reply = settings_answers.front();
    settings_answers.pop_front();
    return true;
  }

  std::deque<int> box_answers;
  std::vector<testing::MessageBoxRecord> boxes;
  std::deque<FileDialogReply> dialog_answers;
  std::vector<FileDialogQuestion> dialogs;
  std::deque<PrintSettingsReply> settings_answers;
  std::vector<PrintSettingsQuestion> settings;
};

TestAnswerer& Answerer() {
  static auto* answerer = new TestAnswerer();  // lives for the run, as the queues it holds
  SetModalAnswerer(answerer);
  return *answerer;
}

}  // namespace

namespace testing {

void ResetModalAnswers() {
  TestAnswerer& a = Answerer();
  a.box_answers.clear();
  a.boxes.clear();
}

void QueueMessageBoxAnswer(int id) { Answerer().box_answers.push_back(id); }
const std::vector<MessageBoxRecord>& MessageBoxes() { return Answerer().boxes; }

}  // namespace testing

namespace comdlg::testing {

void QueueFileDialogAnswer(const FileDialogAnswer& answer) { Answerer().dialog_answers.push_back(answer); }
const std::vector<FileDialogRecord>& FileDialogs() { return Answerer().dialogs; }
void ResetFileDialogs() {
  TestAnswerer& a = Answerer();
  a.dialog_answers.clear();
  a.dialogs.clear();
}

}  // namespace comdlg::testing

namespace spool::testing {

void QueueSettingsAnswer(const SettingsAnswer& answer) { Answerer().settings_answers.push_back(answer); }
const std::vector<SettingsRecord>& SettingsDialogs() { return Answerer().settings; }
void ResetSettingsDialogs() {
  TestAnswerer& a = Answerer();
  a.settings_answers.clear();
  a.settings.clear();
}

}  // namespace spool::testing
}  // namespace tavelo::platform
