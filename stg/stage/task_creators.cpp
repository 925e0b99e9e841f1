/*
 * Shares one table by reference; a reset assigns in place, so held references stay valid.
 */
#include "stg/stage/task_creators.h"

namespace stg {

namespace {
TaskCreators g_creators;
}  // namespace

TaskCreators& GetTaskCreators() { return g_creators; }
void ResetTaskCreators() { g_creators = TaskCreators{}; }

}  // namespace stg
