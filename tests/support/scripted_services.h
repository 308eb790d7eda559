// A stand-in for the desktop services that records every request and answers from queues
// the test fills beforehand. An unscripted question gets the "cancel" answer, so a test that
// forgot one sees it in the records rather than hanging on a dialog.
#pragma once

#include <QString>
#include <deque>
#include <ostream>
#include <optional>
#include <vector>

#include "platform/services.h"

// Test failures show texts as text, not as arrays of UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace testsupport {

class ScriptedServices : public platform::Services {
 public:
  struct Message {
    QString text;
    QString title;
    platform::Buttons buttons;
    platform::Icon icon;
    QString details = {};  // the details area's text, for a detailed message
  };
  struct Dialog {
    bool saving;
    platform::FileDialogRequest request;
  };

  // Installs itself as the services in use for its lifetime.
  ScriptedServices() { platform::setServices(this); }
  ~ScriptedServices() override { platform::setServices(nullptr); }
  ScriptedServices(const ScriptedServices&) = delete;
  ScriptedServices& operator=(const ScriptedServices&) = delete;

  // The scripts.
  std::deque<int> messageAnswers;                   // default: OK for Ok, else Cancel / No
  std::deque<QString> inputAnswers;                 // default: "" (cancelled)
  std::deque<std::optional<QString>> fileAnswers;   // default: std::nullopt (cancelled)
  std::vector<platform::Drive> driveList;

  // The records.
  std::vector<Message> messages;
  std::vector<QString> inputPrompts;
  std::vector<Dialog> dialogs;
  std::vector<QString> opened;  // shellOpen paths
  QString clipboard;
  int clipboardClears = 0;

  QStringList messageTexts() const {
    QStringList texts;
    for (const Message& m : messages) texts << m.text;
    return texts;
  }

  int messageBox(const QString& text, const QString& title, platform::Buttons buttons,
                 platform::Icon icon) override {
    messages.push_back({text, title, buttons, icon, {}});
    if (!messageAnswers.empty()) {
      const int answer = messageAnswers.front();
      messageAnswers.pop_front();
      return answer;
    }
    switch (buttons) {
      case platform::Buttons::Ok: return platform::kOk;
      case platform::Buttons::OkCancel: return platform::kCancel;
      case platform::Buttons::YesNo: return platform::kNo;
      case platform::Buttons::YesNoDefaultNo: return platform::kNo;
    }
    return platform::kOk;
  }

  int detailedMessageBox(const QString& text, const QString& details, platform::Icon icon) override {
    const int answer = messageBox(text, {}, platform::Buttons::Ok, icon);
    messages.back().details = details;
    return answer;
  }

  QString inputBox(const QString& prompt, const QString& /*title*/) override {
    inputPrompts.push_back(prompt);
    if (inputAnswers.empty()) return {};
    QString answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
  }

  std::optional<QString> openFileDialog(const platform::FileDialogRequest& request) override {
    return fileAnswer(false, request);
  }
  std::optional<QString> saveFileDialog(const platform::FileDialogRequest& request) override {
    return fileAnswer(true, request);
  }

  void clipboardClear() override {
    ++clipboardClears;
    clipboard.clear();
  }
  void clipboardSetText(const QString& text) override { clipboard = text; }
  QString clipboardText() override { return clipboard; }
  void shellOpen(const QString& path) override { opened.push_back(path); }
  std::vector<platform::Drive> drives() override { return driveList; }

 private:
  std::optional<QString> fileAnswer(bool saving, const platform::FileDialogRequest& request) {
    dialogs.push_back({saving, request});
    if (fileAnswers.empty()) return std::nullopt;
    const bool chosen = fileAnswers.front().has_value();
    const QString path = chosen ? *fileAnswers.front() : QString();
    fileAnswers.pop_front();
    if (!chosen) return std::nullopt;
    return path;
  }
};

}  // namespace testsupport
