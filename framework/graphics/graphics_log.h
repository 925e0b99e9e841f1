#pragma once
// Status-log lines of the graphics classes (the log formats and discards them; it may not exist).
#include "framework/app/error_log.h"

inline void GraphicsLog(const char* text) {
  if (CError* log = GetErrorLog()) log->Log("%s", text);
}

template <typename... A>
  requires(sizeof...(A) > 0)
void GraphicsLog(const char* format, A... args) {
  if (CError* log = GetErrorLog()) log->Log(format, args...);
}
