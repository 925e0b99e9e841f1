#pragma once
// The rows with which enemy and stage scripts start a dialogue from a block of their own file
// (CreateEventFromScript, and Event in the enemy table) and follow its step (GetEventStep).
#include "stg/builtin/builtin_tables.h"

namespace stg {

const SharedRows& EventCreatorRows();

}  // namespace stg
