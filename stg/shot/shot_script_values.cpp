// The value builtins of a first-generation shot script.
#include "stg/shot/shot_script.h"

#include "stg/shot/firstgen_common_values.h"

double CSTGShotScript::CallFunction(CallRecord record) {
  const double math = CallMathFunction(record);
  if (math != 0) return math;
  const std::string_view n = record.name;
  double v = 0.0;
  if (n == "GetX") return x;
  if (n == "GetY") return y;
  if (n == "GetSpeed") return speed;
  if (n == "GetAngle") return angle;
  if (n == "GetArgument") return argument_;
  if (n == "OnDelay") return delay >= 1 ? 1.0 : 0.0;
  if (n == "GetAngleToPlayer") return GetAngleToPlayer();
  if (stg::FirstGenCommonValue(n, v)) return v;
  // OnBomb, GetEnemyNum and GetEnemyBossLife give 0 in this kind.
  return 0.0;
}
