#pragma once
// The graphic and direction constants of first-generation shot and enemy scripts: RED01 ... WHITE32
// (256 ... 339), ToPlayer, PLAYER, ABSOLUTE, SEQUENCE and NULL. They are ordinary variables.
class CScriptBase;

namespace stg {
void RegisterFirstGenShotConstants(CScriptBase& script);
}  // namespace stg
