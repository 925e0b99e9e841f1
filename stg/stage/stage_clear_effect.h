#pragma once
// What the stage clear reads of the stage script (task 1009): whether the script shows the
// shrinking picture of the cleared stage. The stage script implements it; a task 1009 that does not
// (or no task 1009) counts as showing it.
namespace stg {

class StageClearEffectSource {
 public:
  virtual ~StageClearEffectSource() = default;
  virtual bool GetClearEffect() const = 0;
};

}  // namespace stg
