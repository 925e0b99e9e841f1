#pragma once
// One open file with a byte position counter. Paths are internal paths (system code page, '\' or '/').
#include <cstdint>
#include <memory>
#include <string>

#include "platform/native_file.h"

// Seek methods.
enum : int { FILE_BEGIN = 0, FILE_CURRENT = 1, FILE_END = 2 };

class CFile {
 public:
  CFile() = default;
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Mode 1 opens an existing file for reading; mode 0 creates or truncates one. 1 or 0.
  int Open(const std::string& path, int mode);
  // Creates or truncates the file for reading and writing. 1 or 0.
  int OpenForWrite(const std::string& path);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }

  // The position counter advances by the requested count, even when fewer bytes move.
  // Both return the bytes transferred, 0 on failure.
  int Read(void* buffer, uint32_t n);
  int Write(const void* buffer, uint32_t n);
  // The current size of the open file (sizes beyond 32 bits read as 0xFFFFFFFF).
  uint32_t GetSize() const;
  // Which file is open and how it is now (reads nothing).
  platform::FileStamp GetStamp() const { return file_.Stamp(); }
  // FILE_BEGIN, FILE_CURRENT or FILE_END; the counter becomes the new position. 1 or 0.
  int Seek(int32_t distance, int method);

  // Reads the whole open file into a new buffer (at least one byte long). 1, or 0 when it could not
  // be read in full (a file that changed size under us is not read as if it had not) or is larger
  // than maxSize, which is then not read at all.
  int ReadWhole(std::unique_ptr<uint8_t[]>* data, uint32_t* size, uint32_t maxSize = UINT32_MAX);

  int32_t GetPosition() const { return position_; }
  const std::string& GetName() const { return name_; }

 protected:
  platform::NativeFile file_;
  uint32_t size_ = 0;      // taken when the file was opened
  std::string name_;       // the pack entry last loaded
  int32_t position_ = 0;
};
