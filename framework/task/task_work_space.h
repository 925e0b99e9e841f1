#pragma once
// Base of every task and scene object. The manager sets the counters, layers and id when the task is
// added; a task works while its work counter is above 0 and is drawn while its render counter is.
// Counters nest: they are raised and lowered by one and never clamped.
#include <cstddef>
#include <cstdint>
#include <new>

#include "framework/task/work_space_pool.h"

class CTaskManager;

class CTaskWorkSpace {
 public:
  CTaskWorkSpace() = default;
  virtual ~CTaskWorkSpace() = default;
  CTaskWorkSpace(const CTaskWorkSpace&) = delete;
  CTaskWorkSpace& operator=(const CTaskWorkSpace&) = delete;

  // Every task object lives in the work-space pool: a stage makes and ends them by the thousand.
  static void* operator new(std::size_t size) { return work_space_pool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { work_space_pool::Release(block, size); }
  // Over-aligned objects and placement keep the global forms.
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(block, align);
  }
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}

  virtual void Work() {}
  virtual void Render() {}
  virtual void PostFrame() {}
  virtual void OnSuspend() {}
  virtual void OnResume() {}

  int32_t GetWorkCounter() const { return workCounter_; }
  int32_t GetRenderCounter() const { return renderCounter_; }
  int32_t GetWorkLayer() const { return workLayer_; }
  int32_t GetRenderLayer() const { return renderLayer_; }
  int32_t GetTaskId() const { return taskId_; }
  int32_t GetTaskParam() const { return taskParam_; }

 protected:
  friend class CTaskManager;

  int32_t workCounter_ = 0;
  int32_t renderCounter_ = 0;
  int32_t workLayer_ = 0;
  int32_t renderLayer_ = 0;
  int32_t taskId_ = 0;
  int32_t taskParam_ = 0;
};
