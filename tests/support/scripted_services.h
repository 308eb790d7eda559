// A stand-in for the desktop services that records every request and answers from queues
// the test fills beforehand. An unscripted question gets the "cancel" answer, so a test that
// forgot one sees it in the records rather than hanging on a dialog. A message or question that
// names a path as the system holds it, not as the user knows it, fails the test.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <deque>
#include <ostream>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services.h"
#include "platform/wine_paths.h"

// Test failures show texts as text, not as arrays of UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace testsupport {

// The first path in `text` written as the system holds it rather than as the user knows it
// (platform::dosPath), or an empty text. A drive letter followed by "/" is never the user's
// form. An absolute Linux path is not either once the drives have letters (Wine's prefix);
// without letters the drive lists show mount points, and dosPath gives the path as it is.
inline QString rawPathIn(const QString& text, const std::vector<platform::Drive>& drives) {
  static const QRegularExpression slashedLetter(QStringLiteral("(?<![A-Za-z])[A-Za-z]:/"));
  static const QRegularExpression linuxPath(QStringLiteral("(?:^|[\\s«\"'(\\[])(/[^\\s/»\"')]+/[^\\s»\"')]*)"));
  if (const QRegularExpressionMatch m = slashedLetter.match(text); m.hasMatch()) return text.mid(m.capturedStart());
  const bool letters = std::any_of(drives.begin(), drives.end(),
                                   [](const platform::Drive& d) { return platform::hasDriveLetter(d.name); });
  if (const QRegularExpressionMatch m = linuxPath.match(text); letters && m.hasMatch()) return m.captured(1);
  return {};
}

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
  std::deque<std::optional<QString>> folderAnswers;  // default: std::nullopt (cancelled)
  std::vector<platform::Drive> driveList;

  // The records.
  std::vector<Message> messages;
  std::vector<QString> inputPrompts;
  std::vector<Dialog> dialogs;
  struct FolderDialog {
    QString title;
    QString initialFolder;
  };
  std::vector<FolderDialog> folderDialogs;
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
    expectUsersPaths(text);
    expectUsersPaths(title);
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
    expectUsersPaths(details);
    messages.back().details = details;
    return answer;
  }

  QString inputBox(const QString& prompt, const QString& title) override {
    expectUsersPaths(prompt);
    expectUsersPaths(title);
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

  std::optional<QString> chooseFolder(const QString& title, const QString& initialFolder) override {
    folderDialogs.push_back({title, initialFolder});
    return nextPath(folderAnswers);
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
  // Every window test checks that what it is told names paths as the user knows them.
  void expectUsersPaths(const QString& text) const {
    const QString raw = rawPathIn(text, driveList);
    EXPECT_TRUE(raw.isEmpty()) << "a message names a path as the system holds it (" << raw.toStdString()
                               << "): " << text.toStdString();
  }

  std::optional<QString> fileAnswer(bool saving, const platform::FileDialogRequest& request) {
    dialogs.push_back({saving, request});
    return nextPath(fileAnswers);
  }

  // The next scripted answer of a dialog, std::nullopt (cancelled) once there is none.
  static std::optional<QString> nextPath(std::deque<std::optional<QString>>& answers) {
    if (answers.empty()) return std::nullopt;
    const bool chosen = answers.front().has_value();
    const QString path = chosen ? *answers.front() : QString();
    answers.pop_front();
    if (!chosen) return std::nullopt;
    return path;
  }
};

}  // namespace testsupport
