#pragma once
// The common-data rows: values under text keys in the default area or in named areas, shared by the
// scripts of one game; the save files beside the scripts (or under script, player or snapshot); the
// copy of the default area kept in a replay. The Ex rows name an area that must exist (else a script
// error); without a stage scene the rows answer as for a missing key, or false, and raise nothing.
#include "stg/builtin/builtin_tables.h"

namespace stg {

// In all six game tables; the two replay rows in the enemy and stage tables.
const SharedRows& CommonDataRows();

}  // namespace stg
