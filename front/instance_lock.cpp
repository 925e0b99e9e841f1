/*
 * Turns the state of the single-instance lock into run or quit; only a lock held elsewhere stops
 * the program.
 */
#include "front/instance_lock.h"

#include <string>

#include "platform/message_box.h"
#include "platform/single_instance.h"

bool MayRunWithLock(const platform::NamedMutex& lock) {
  if (lock.Acquired()) return true;
  if (lock.HeldElsewhere()) return false;
  platform::ShowMessageBox("error",
                           "无法创建防止重复启动的锁，程序照常运行，但不能保证只运行一个实例。\n" + lock.FailureReason(),
                           platform::MB_OK);
  return true;
}
