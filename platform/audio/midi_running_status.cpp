#include "platform/audio/midi_running_status.h"

#include <cstring>

#include "platform/audio/big_endian.h"

namespace platform {

namespace {

// Reads a variable-length number at `at` (at most four bytes, as files store them); false past `end`.
bool ReadVarLen(const uint8_t* data, size_t end, size_t& at, uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end) return false;
    const uint8_t b = data[at++];
    value = value << 7 | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}

// Appends a track's events from `data[at, end)` with every channel event's status byte written out.
void RewriteTrack(const uint8_t* data, size_t at, size_t end, std::vector<uint8_t>& out) {
  uint8_t running = 0;  // the last channel status; meta and system-exclusive events leave it
  while (at < end) {
    const size_t eventStart = at;
    uint32_t delta = 0, length = 0;
    bool ok = ReadVarLen(data, end, at, delta) && at < end;
    size_t copyFrom = eventStart;  // the event's bytes that go out unchanged
    uint8_t status = ok ? data[at] : 0;
    bool stated = false;  // the status byte was left to running status and must be written out
    if (ok && status < 0x80) {
      ok = running != 0;
      stated = true;
      status = running;
    } else if (ok) {
      ++at;
    }
    if (ok && status >= 0x80 && status < 0xF0) {
      const size_t dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
      ok = end - at >= dataBytes;
      for (size_t i = 0; ok && i < dataBytes; ++i) ok = data[at + i] < 0x80;
      at += dataBytes;
      running = status;
    } else if (ok && (status == 0xF0 || status == 0xF7)) {
      ok = ReadVarLen(data, end, at, length) && end - at >= length;
      at += length;
    } else if (ok && status == 0xFF) {
      ok = at < end;
      ++at;
      ok = ok && ReadVarLen(data, end, at, length) && end - at >= length;
      at += length;
    } else {
      ok = false;
    }
    if (!ok) {
      // Not readable from here on: the synthesizer judges the rest as it stands.
      out.insert(out.end(), data + eventStart, data + end);
      return;
    }
    if (stated) {
      // The delta time, the status, then the data bytes as they were.
      size_t statusAt = eventStart;
      ReadVarLen(data, end, statusAt, delta);
      out.insert(out.end(), data + eventStart, data + statusAt);
      out.push_back(status);
      copyFrom = statusAt;
    }
    out.insert(out.end(), data + copyFrom, data + at);
  }
}

}  // namespace

std::vector<uint8_t> WithStatusBytesWrittenOut(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  out.reserve(size + size / 4);
  const size_t headerEnd = 8 + static_cast<size_t>(LoadBigEndian32(data + 4));
  out.insert(out.end(), data, data + headerEnd);
  size_t at = headerEnd;
  while (size - at >= 8) {
    const size_t length = LoadBigEndian32(data + at + 4);
    const size_t body = at + 8;
    if (length > size - body || std::memcmp(data + at, "MTrk", 4) != 0) {
      // Another kind of chunk (or one cut short) goes out as it is.
      const size_t end = length <= size - body ? body + length : size;
      out.insert(out.end(), data + at, data + end);
      at = end;
      continue;
    }
    const size_t chunkStart = out.size();
    out.insert(out.end(), data + at, data + body);
    RewriteTrack(data, body, body + length, out);
    const size_t written = out.size() - chunkStart - 8;
    if (written > UINT32_MAX) return std::vector<uint8_t>(data, data + size);
    StoreBigEndian32(out.data() + chunkStart + 4, static_cast<uint32_t>(written));
    at = body + length;
  }
  out.insert(out.end(), data + at, data + size);
  return out;
}

}  // namespace platform
