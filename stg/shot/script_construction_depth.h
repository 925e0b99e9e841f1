#pragma once
// Script objects made inside another's construction (a shot script whose "@Initialize" makes a shot
// script, an enemy started inside the add of its creator) nest on the C++ stack. One counter of the
// constructions in progress, shared by every kind, bounds that nesting.
namespace stg {

class ScriptConstructionScope {
 public:
  static constexpr int kMaxNested = 64;

  ScriptConstructionScope() : entered_(depth_ < kMaxNested) {
    if (entered_) ++depth_;
  }
  ~ScriptConstructionScope() {
    if (entered_) --depth_;
  }
  ScriptConstructionScope(const ScriptConstructionScope&) = delete;
  ScriptConstructionScope& operator=(const ScriptConstructionScope&) = delete;

  // False when 64 constructions are in progress already: construct nothing.
  bool Entered() const { return entered_; }
  static int Depth() { return depth_; }

 private:
  static inline int depth_ = 0;
  bool entered_;
};

}  // namespace stg
