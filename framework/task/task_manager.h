#pragma once
// The single ordered list of tasks and its three passes per frame (work, render, post-frame).
//
// Deleting a task empties its list entry first and destroys the task second; the emptied entry stays
// until the end of the next work pass. A walk reads the next entry only after the current task's call
// returns, so a task may delete itself (or others) during a pass, and a task appended during a pass is
// reached by that same pass.
#include <cstdint>
#include <list>

#include "framework/task/task_work_space.h"

class CTaskManager : public CTaskWorkSpace {
 public:
  static constexpr int32_t kWorkLayers = 8;
  static constexpr int32_t kRenderLayers = 8;
  static constexpr int32_t kPostFrameWalks = 8;

  CTaskManager() : version_(NextVersion()) {}
  ~CTaskManager() override;

  // Takes ownership. Returns 0 (and deletes the task at once) when a listed task already has the id.
  int32_t AddTask(CTaskWorkSpace* task, int32_t id, int32_t workLayer, int32_t renderLayer);
  void DeleteTask(int32_t id);
  void DeleteAllTasks();
  // Each returns 1, or -1 when no listed task has the id.
  int32_t SetWorkEnable(int32_t id, int32_t on);
  int32_t SetRenderEnable(int32_t id, int32_t on);
  int32_t SetTaskParam(int32_t id, int32_t value);
  CTaskWorkSpace* GetTask(int32_t id) const;
  // Changes whenever what GetTask answers may change (a task added or deleted). The numbers come
  // from one counter for every manager, so no two managers, even at one address in turn, ever
  // share one: a lookup cached with the number is still right while the number is the same.
  uint64_t GetVersion() const { return version_; }
  // The list in order; null entries are deleted tasks waiting to be unlinked.
  const std::list<CTaskWorkSpace*>& GetTaskList() const { return tasks_; }

  void Work() override { WorkAll(); }
  void Render() override;
  void PostFrame() override;
  void OnSuspend() override {}
  void OnResume() override {}
  virtual void WorkAll();

 protected:
  // One walk of the list giving Work to the enabled tasks of one work layer.
  void WorkLayer(int32_t layer);
  // One walk of the list drawing the enabled tasks of one render layer.
  void RenderLayer(int32_t layer);
  // Whether the layer walks call this task; a derived manager may keep one to itself.
  virtual bool IsLayerWalked(const CTaskWorkSpace* /*task*/) const { return true; }
  // Runs after every task call of the three passes, before the walk goes on.
  virtual void AfterTaskCall() {}
  // Unlinks the entries emptied by deletions.
  void RemoveEmptyEntries();

  // Null entries are deleted tasks waiting to be unlinked.
  std::list<CTaskWorkSpace*> tasks_;

 private:
  static uint64_t NextVersion();
  uint64_t version_;
};
