#pragma once
// What a first-generation draw body that ends with 0 (an "End" or an error in "@DrawLoop") does: the
// replay recording stops and every enemy and every shot is deleted. The caller is among them: it
// calls this as its last act and touches nothing of itself afterwards.
namespace stg {
void ClearPlayAfterDrawFailure();
}  // namespace stg
