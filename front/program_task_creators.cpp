#include "front/program_task_creators.h"

#include "front/system_task.h"

stg::TaskCreators MakeProgramTaskCreators() {
  stg::TaskCreators creators;
  creators.system = [] { return new CSystem; };
  return creators;
}
