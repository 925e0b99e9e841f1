/*
 * Executes the shot statements of first-generation scripts. Immediate shots are built and handed
 * to the shot manager at once, while the timed programs are created under a name in the context's
 * pending list, filled by later statements that look up the name, and passed to the manager by
 * FireShot. A program must therefore be created before its data is set, and set up before it is
 * fired. CreateShotFromScript instead builds a shot that runs a block of the script's own source.
 */
#include "stg/shot/firstgen_shot_statements.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/math/int_truncate.h"
#include "script/firstgen/game_script_base.h"
#include "stg/shot/obj_laser.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/script_construction_depth.h"
#include "stg/shot/shot_script.h"
#include "stg/shot/task_shot.h"
#include "stg/shot/timed_bullets.h"
#include "stg/shot/timed_lasers.h"

namespace stg {
namespace {

constexpr int32_t kBulletLife = 5;
constexpr int32_t kTimedLaserKillTime = 65536;

// The arguments read in order: 'n' a name (blanks stripped), 'g' a graphic, 'v' a number.
struct Args {
  // Values are indexed by their place in the pattern, not by their count: in "nvvv" the name takes
  // place 0, whose number stays 0, and the numbers are v[1] to v[3].
  std::string name;
  std::vector<double> v;
  float F(size_t i) const { return static_cast<float>(v[i]); }
  int32_t I(size_t i) const { return TruncateToInt32(v[i]); }
};

// Arguments are evaluated from left to right. Those missing from the record stay 0 and those
// beyond the pattern are not evaluated, so "nvvv" with two arguments leaves v[2] and v[3] at 0.
Args Read(CTScriptBase& script, CallRecord& r, std::string_view pattern) {
  Args a;
  a.v.resize(pattern.size());
  for (size_t i = 0; i < pattern.size() && i < r.args.size(); ++i) {
    switch (pattern[i]) {
      case 'n': a.name = CTScriptBase::StripBlanks(r.args[i]); break;
      case 'g': a.v[i] = script.EvaluateShotGraphic(r.args[i]); break;
      default: a.v[i] = script.Evaluate(r.args[i]); break;
    }
  }
  return a;
}

// Takes ownership of the shot: it goes to the manager, or is deleted here when there is none.
void Fire(CSTGShotBase* shot) {
  if (CSTGTaskShot* shots = GetShotManager()) {
    shots->AddShot(shot, CSTGShotBase::kSideEnemy, kFirstGenShotOwner);
  } else {
    delete shot;
  }
}

// A new pending program under the name, unless the name is pending already (then nothing is built).
template <typename Make>
void Create(NamedPendingShotList& pending, const std::string& name, int32_t type, Make&& make) {
  // The caller has evaluated the arguments by now, so a repeated name still has the effects of its
  // expressions, but the first program stays unchanged.
  if (pending.Find(name) != nullptr) return;
  pending.Add(type, name, std::unique_ptr<CSTGShotBase>(make()));
}

}  // namespace

// Returns -1 for a name that is no shot statement, 1 for one that was handled, even if it had
// nothing to act on, and 0 when CreateShotFromScript names an undefined block.
int32_t ExecuteFirstGenShotStatement(FirstGenShotContext& c, CallRecord& r) {
  CTScriptBase& s = c.script;
  const std::string_view n = r.name;
  if (n == "CreateShot01") {
    const Args a = Read(s, r, "vvvvgv");
    Fire(new CSTGShot301(a.F(0), a.F(1), a.F(2), a.F(3), a.I(4), a.I(5), kBulletLife));
  } else if (n == "CreateShot02") {
    const Args a = Read(s, r, "vvvvvvgv");
    Fire(new CSTGShot311(a.F(0), a.F(1), a.F(2), a.F(3), a.F(4), a.F(5), a.I(6), a.I(7), kBulletLife));
  } else if (n == "CreateLaser01") {
    const Args a = Read(s, r, "vvvvvvgv");
    Fire(new CSTGLaser211(a.F(0), a.F(1), a.F(2), a.F(3), a.F(4), a.I(5), a.I(6), a.I(7)));
  } else if (n == "CreateShotA") {
    const Args a = Read(s, r, "nvvv");
    Create(c.pending, a.name, NamedPendingShotList::kShotA,
           [&] { return new CSTGShot401(a.F(1), a.F(2), a.I(3), kBulletLife); });
  } else if (n == "CreateShotB") {
    const Args a = Read(s, r, "nvvv");
    Create(c.pending, a.name, NamedPendingShotList::kShotB,
           [&] { return new CSTGShot402(a.F(1), a.F(2), a.I(3), kBulletLife); });
  } else if (n == "CreateLaserA") {
    const Args a = Read(s, r, "nvvvvgv");
    Create(c.pending, a.name, NamedPendingShotList::kLaserA, [&] {
      return new CSTGLaser201(a.F(1), a.F(2), a.F(3), a.F(4), kTimedLaserKillTime, a.I(5), a.I(6));
    });
  } else if (n == "CreateLaserB") {
    const Args a = Read(s, r, "nvvgv");
    Create(c.pending, a.name, NamedPendingShotList::kLaserB, [&] {
      // The owner and the position come from the context as it stands at this statement, not at
      // FireShot.
      return new CSTGLaser202(c.laserOwner, c.x, c.y, a.F(1), a.F(2), kTimedLaserKillTime, a.I(3), a.I(4));
    });
  } else if (n == "SetShotDataA") {
    const Args a = Read(s, r, "nvvvvvvg");
    // The name must be pending as the matching kind, since the pointer is used as that class.
    // Otherwise, or without room for another step, the data is dropped after its arguments were
    // evaluated.
    if (auto* shot = c.pending.FindOfType<CSTGShot401>(a.name, NamedPendingShotList::kShotA))
      if (stg::RoomForStep(*shot)) shot->SetShotDataA(a.I(1), a.F(2), a.F(3), a.F(4), a.F(5), a.F(6), a.I(7));
  } else if (n == "SetShotDataB") {
    const Args a = Read(s, r, "nvvvvvvvg");
    if (auto* shot = c.pending.FindOfType<CSTGShot402>(a.name, NamedPendingShotList::kShotB))
      if (stg::RoomForStep(*shot)) shot->SetShotDataB(a.I(1), a.F(2), a.F(3), a.F(4), a.F(5), a.F(6), a.F(7), a.I(8));
  } else if (n == "SetLaserDataA") {
    const Args a = Read(s, r, "nvvvvvv");
    if (auto* laser = c.pending.FindOfType<CSTGLaser201>(a.name, NamedPendingShotList::kLaserA))
      if (stg::RoomForStep(*laser)) laser->SetLaserDataA(a.I(1), a.F(2), a.F(3), a.F(4), a.F(5), a.F(6));
  } else if (n == "SetLaserDataB") {
    const Args a = Read(s, r, "nvvvvvvvv");
    if (auto* laser = c.pending.FindOfType<CSTGLaser202>(a.name, NamedPendingShotList::kLaserB))
      if (stg::RoomForStep(*laser)) laser->SetLaserDataB(a.I(1), a.F(2), a.F(3), a.F(4), a.F(5), a.F(6), a.F(7), a.F(8));
  } else if (n == "FireShot") {
    const Args a = Read(s, r, "n");
    // Release passes ownership from the pending list to the manager. The shot gets the context's
    // fireOwner, whereas the immediate shots get kFirstGenShotOwner.
    CSTGTaskShot* shots = GetShotManager();
    // Without the shot manager the program stays pending.
    if (shots != nullptr && c.pending.Find(a.name) != nullptr)
      shots->AddShot(c.pending.Take(a.name).release(), CSTGShotBase::kSideEnemy, c.fireOwner);
  } else if (n == "AddShot") {
    // Read by hand because Args holds a single name and this statement has two: the order is
    // frame, parent, child, distance.
    std::string parent = CTScriptBase::StripBlanks(r.args[1]);
    std::string child = CTScriptBase::StripBlanks(r.args[2]);
    const int32_t frame = TruncateToInt32(s.Evaluate(r.args[0]));
    const auto distance = static_cast<float>(s.Evaluate(r.args[3]));
    c.pending.AttachChild(frame, parent, child, distance);
  } else if (n == "SetShotDirectionType") {
    // Evaluated before the manager is looked up, so the expression runs even without one. The type
    // is stored in the manager, not in this script's context.
    const int32_t type = TruncateToInt32(s.Evaluate(r.args[0]));
    if (CSTGTaskShot* shots = GetShotManager()) shots->directionType = type;
  } else if (n == "SetShotKillTime") {
    const Args a = Read(s, r, "nv");
    // No kind is checked here, because the kill time is set through the base class and works for
    // any pending program.
    if (NamedPendingShotList::Entry* e = c.pending.Find(a.name)) e->shot->SetKillTime(a.I(1));
  } else if (n == "CreateShotFromScript") {
    return CreateShotScriptFromBlock(s, c.shotBlocks, c.shotSource, r);
  } else {
    return -1;
  }
  return 1;
}

// Returns 0 only for an undefined block, which also marks the caller as failed. The other early
// exits return 1, so the calling script goes on without the shot.
int32_t CreateShotScriptFromBlock(CTScriptBase& caller, const FirstGenBlockIndex& blocks,
                                  std::shared_ptr<FirstGenShotSource>& source, CallRecord& r) {
  const std::string name = CTScriptBase::StripBlanks(r.args[0]);
  auto it = blocks.find(name);
  if (it == blocks.end()) {
    caller.SetFailed(1);
    caller.ShowError("未定义子弹脚本。", caller.GetStatementPosition());
    return 0;
  }
  CSTGTaskShot* shots = GetShotManager();
  // These checks come before the arguments are read, so a shot that cannot be made does not
  // evaluate them.
  if (shots == nullptr || shots->IsClearing()) return 1;
  // Past the limit, or the play's memory line, the shot's script is neither made nor run.
  if (!shots->HasRoom() || !stg::ObjectCount().Fits(sizeof(CSTGShotScript))) {
    shots->AddShot(nullptr, CSTGShotBase::kSideEnemy, kFirstGenShotOwner);
    return 1;
  }
  // Must stay alive until the new shot is constructed: its script can run during construction and
  // create further shots, and this scope counts that nesting. When it cannot be entered, the shot
  // is skipped.
  const ScriptConstructionScope scope;
  if (!scope.Entered()) return 1;
  const Args a = Read(caller, r, "nvvvvvv");
  // The block's offsets are in the comment-free source both objects share.
  if (source == nullptr) source = std::make_shared<FirstGenShotSource>(caller.GetSharedSource());
  // The last argument is passed as a full double, while the ones before it are narrowed to float
  // or int.
  auto* shot = new CSTGShotScript(source, it->second.start, it->second.end, a.F(1), a.F(2), a.F(3), a.F(4), a.I(5),
                                  a.v[6]);
  // "@Initialize" may have cleared the shots or destroyed the manager meanwhile.
  if (CSTGTaskShot* now = GetShotManager()) {
    now->AddShot(shot, CSTGShotBase::kSideEnemy, kFirstGenShotOwner);
  } else {
    delete shot;
  }
  return 1;
}

}  // namespace stg
