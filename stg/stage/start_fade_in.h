#pragma once
// The fade-in of a play: a 60-frame fade-out as the full-screen screen effect (task 0x10000) over
// which the stage appears. A start from the menus fades the menus' last picture ("BACK2"). A retry
// makes it anew in place of whatever screen effect the aborted run left (its fade-in, a motion
// blur), with no picture to fade: its replay's playback starts from the menus with a fresh fade-in,
// and the play must run as the playback does.
namespace stg {

void AddFadeInFromMenus();
void AddFadeInOfRetry();

}  // namespace stg
