#pragma once
// Keeping a manager's walk over its objects safe while those objects run code that may end the scene
// or destroy the manager itself.
//
// A manager holds a LivenessToken as a member. A walk makes a WalkGuard from it before its loop and,
// after every call into one of its objects, asks:
//   - ManagerAlive(): false once the manager has been destroyed during that call (by any path); the
//     walk then returns at once without touching a member;
//   - MayContinue(): also false while a return to a menu is pending (the scene is about to be
//     cleared); the work and render walks stop there, so later objects are neither worked nor drawn
//     in that frame.
// Deletion walks (DeleteAll and the like) check ManagerAlive() only: they are what the clear performs.
//
//   void CSTGTaskFoo::Work() {
//     stg::WalkGuard guard(token_);
//     for (size_t i = 0; i < objects_.size(); ++i) {
//       if (objects_[i] == nullptr) continue;
//       objects_[i]->Work();
//       if (!guard.MayContinue()) return;
//     }
//   }
#include <memory>

namespace stg {

class LivenessToken {
 public:
  LivenessToken() : alive_(std::make_shared<bool>(true)) {}
  ~LivenessToken() { *alive_ = false; }
  LivenessToken(const LivenessToken&) = delete;
  LivenessToken& operator=(const LivenessToken&) = delete;

 private:
  friend class WalkGuard;
  std::shared_ptr<bool> alive_;
};

class WalkGuard {
 public:
  explicit WalkGuard(const LivenessToken& token) : alive_(token.alive_) {}

  // The manager whose token this is still exists.
  bool ManagerAlive() const { return *alive_; }
  // The manager exists and no return to a menu is pending.
  bool MayContinue() const;

 private:
  std::shared_ptr<const bool> alive_;  // shared, so it outlives the manager
};

// True while a return to a menu is pending (see system_services.h); false without the services.
bool IsReturnToMenuPending();

}  // namespace stg
