/*
 * Moves a pending shot into the schedule of its parent, which owns it from then on. The entry type
 * picks the class to expect, a cast confirms that the parent really is one, and a recount makes
 * room before ownership changes hands.
 */
#include "stg/shot/pending_shot_list.h"

#include "stg/shot/timed_bullets.h"
#include "stg/shot/timed_lasers.h"

namespace stg {

bool AttachChildProgram(int32_t type, CSTGShotBase* parent, int32_t frame, float distance,
                        std::unique_ptr<CSTGShotBase>& child) {
  // The parent's schedule holds one more child: counted first, and past the play's memory line the
  // child stays with the caller.
  const auto room = [parent] { return Recount(*parent, parent->CountedBytes() + sizeof(TimedChild)); };
  switch (type) {
    case PendingShotList::kShotA:
      // room() is asked after the cast, so a parent of another class is never recounted; release()
      // comes last, so `child` still holds its shot on a false return.
      if (auto* p = dynamic_cast<CSTGShot401*>(parent); p != nullptr && room())
        return p->AddChildShot(frame, child.release()), true;
      break;
    case PendingShotList::kShotB:
      if (auto* p = dynamic_cast<CSTGShot402*>(parent); p != nullptr && room())
        return p->AddChildShot(frame, child.release()), true;
      break;
    case PendingShotList::kLaserA:
    case PendingShotList::kLaserB:
      if (auto* p = dynamic_cast<CSTGTimedStraightLaser*>(parent); p != nullptr && room())
        return p->AddChildShot(frame, distance, child.release()), true;
      break;
    case PendingShotList::kLaserC:
      if (auto* p = dynamic_cast<CSTGLaser203*>(parent); p != nullptr && room())
        return p->AddChildShot(frame, child.release()), true;
      break;
    default:
      break;
  }
  return false;
}

}  // namespace stg
