/*
 * Keeps a plain pointer to the current log without owning it, and implements a log in which Log
 * alone does any work, by formatting into the object's own buffer.
 */
#include "framework/app/error_log.h"

#include <cstdarg>
#include <cstdio>

namespace {
CError* g_errorLog = nullptr;
}

CError* GetErrorLog() { return g_errorLog; }
void SetErrorLog(CError* log) { g_errorLog = log; }

int32_t CError::Log(const char* format, ...) {
  // A null format returns before the buffer is touched, so the previous text stays.
  if (!format) return 0;
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer_, sizeof buffer_, format, args);
  va_end(args);
  return 0;
}

int32_t CError::LogError(const std::string&) { return 0; }
int32_t CError::SetLogLevel(int32_t) { return 0; }
int32_t CError::SetInfo(const std::string&, const std::string&, int32_t) { return 0; }
int32_t CError::Update() { return 0; }
