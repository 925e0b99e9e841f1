#pragma once
// The exception of the data-definition readers: one message string. Thrown by value, caught by
// reference; GetMessage returns the message (what() keeps the standard meaning).
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <string>

class error_string : public std::exception {
 public:
  explicit error_string(std::string message) : message_(std::move(message)) {}
  // printf-style; the text is cut at 1023 bytes.
  explicit error_string(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    message_ = n < 0 ? std::string() : std::string(buffer);
  }
  error_string(const error_string&) = default;
  error_string& operator=(const error_string&) = default;

  const std::string& GetMessage() const { return message_; }

 private:
  std::string message_;
};
