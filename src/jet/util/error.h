// The one exception type of the Jet engine: a Jet error number, a French message, and what
// it concerns as data (the base, the table, the page), so that a caller adds context or
// dispatches without reading the message.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace jet {

// Jet's own error numbers, as callers test them.
enum ErrorNumber : int {
  kNullAsText = 94,            // a Null read where text is expected
  kNoCurrentRecord = 3021,
  kDuplicateKey = 3022,
  kFileNotFound = 3024,
  kNotValidPassword = 3031,
  kFileInUse = 3045,           // the base is held open by another program
  kCorrupt = 3049,             // the base is damaged
  kCannotOpen = 3051,          // opened exclusively elsewhere, or no permission (read-only)
  kPathNotFound = 3044,
  kInvalidFileName = 3055,
  kIndexNull = 3058,           // a primary key or a Required index given a Null
  kTooFewParameters = 3061,    // an unknown name in a statement's condition or order
  kSyntaxError = 3075,
  kTableNotFound = 3078,
  kFieldTooSmall = 3163,
  kNoMatchingKey = 3201,       // an enforced relationship has no matching record
  kItemNotFound = 3265,
  kRequired = 3314,
  kZeroLength = 3315,
  kNotDatabase = 3343,
  kConversion = 3421,
  kTypeMismatch = 3464,
  kFileExists = 3204,
  kNotSupported = 3251,        // an operation the engine refuses rather than guess
  kReadOnlyBase = 3027,        // an Access 2007+ (ACCDB) base: read, never written into
  kDiskIo = 3043,
};

// What an error concerns; empty where it does not apply or is not known.
struct ErrorContext {
  std::string base;  // the base's file name
  std::string table;
  std::optional<uint32_t> page;
};

// What concerns a whole base, or one of its pages.
inline ErrorContext aboutBase(std::string base, std::optional<uint32_t> page = std::nullopt) {
  return ErrorContext{std::move(base), {}, page};
}

class Error : public std::runtime_error {
 public:
  // `message` is the whole French text what() gives; `context` says what it names.
  Error(int number, const std::string& message, ErrorContext context = {})
      : std::runtime_error(message), number_(number), context_(std::move(context)) {}
  int number() const noexcept { return number_; }
  const ErrorContext& context() const noexcept { return context_; }
  const std::string& base() const noexcept { return context_.base; }
  const std::string& table() const noexcept { return context_.table; }
  std::optional<uint32_t> page() const noexcept { return context_.page; }

 private:
  int number_;
  ErrorContext context_;
};

}  // namespace jet
