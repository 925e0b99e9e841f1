#pragma once
// The engine's status log. Every subsystem logs its start-up and failure texts here; the text is
// formatted and discarded, nothing is shown anywhere. It owns no window.
#include <cstdint>
#include <string>

#include "framework/app/window_base.h"

class CError : public CWindowBase {
 public:
  static constexpr size_t kBufferSize = 1024;

  CError() = default;
  ~CError() override = default;

  // Formats printf-style into a 1024-byte buffer (longer text is cut) and discards it. Returns 0.
  int32_t Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int32_t LogError(const std::string& message);
  int32_t SetLogLevel(int32_t level);
  int32_t SetInfo(const std::string& label, const std::string& text, int32_t value);
  int32_t Update();

  // The text of the last Log call; it lives only until the next one. Lets tests see what was formatted.
  const char* GetLastText() const { return buffer_; }

 private:
  char buffer_[kBufferSize] = {};
};

// The status log of the running application (set by CGameAppBase::Init), or null when there is none.
CError* GetErrorLog();
void SetErrorLog(CError* log);
