#pragma once
// Whether a retry is deleting the stage's scripts: they skip their "Finalize" then, so nothing of the
// aborted run (common data a "Finalize" saves, above all) outlives it.
namespace stg {

bool InRetryTeardown();

}  // namespace stg
