#pragma once
// For tests whose cases share one scene but each stand for a play of their own: the box rule's count
// starts afresh, as at the start of a play (see script_boxes.h).
#include "script/script_boxes.h"

namespace testsupport {

inline void StartPlayBoxesAfresh() {
  script::end_play_boxes();
  script::begin_play_boxes();
}

}  // namespace testsupport
