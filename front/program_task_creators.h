#pragma once
// The creator table as the program fills it: an entry for every class the program has.
#include "stg/stage/task_creators.h"

stg::TaskCreators MakeProgramTaskCreators();
