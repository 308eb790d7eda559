// A text file that cannot be read: the French message names the file, for the user.
#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

class FileError : public std::runtime_error {
 public:
  explicit FileError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  // The same text as what(), as a QString.
  const QString& message() const noexcept { return message_; }

 private:
  QString message_;
};

}  // namespace platform
