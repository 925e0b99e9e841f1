#pragma once
// A boss file whose shot scripts draw random numbers in their top level, "Initialize", "MainLoop"
// and "DrawLoop": sparks that turn and burst into leaves (nested shot scripts), and laser-mode
// snakes. It fires both every 20 frames and times out after 3 seconds.
namespace scriptobjtest {

inline constexpr const char* kRandomShotBoss =
    "script_enemy_main {\n"
    "  let frame = 0;\n"
    "  @Initialize { SetLife(100); SetTimer(3); SetScore(50000); }\n"
    "  @MainLoop {\n"
    "    if (frame % 20 == 0) {\n"
    "      CreateShotFromScript(\"Spark\", GetX(), GetY(), 2, rand(0, 360), 10, frame);\n"
    "      CreateShotFromScript(\"Snake\", GetX(), GetY(), 3, rand(60, 120), 0, 0);\n"
    "    }\n"
    "    frame++;\n"
    "  }\n"
    "}\n"
    "script_shot Spark {\n"
    "  let turn = rand(-3, 3);\n"
    "  @Initialize { SetDefault(RED01); SetAngle(GetAngle() + rand(-10, 10)); }\n"
    "  @MainLoop {\n"
    "    SetAngle(GetAngle() + turn); SetCollisionBDefault();\n"
    "    if (GetArgument() % 40 == 0 && !OnDelay()) { CreateShotFromScript(\"Leaf\", GetX(), GetY(), 1, rand(0, 360), 0, 0); End(); }\n"
    "    if (GetX() < 0 || GetX() > 480) { End(); }\n"
    "  }\n"
    "  @DrawLoop { SetAlpha(rand(100, 255)); DrawGraphicDefault(); }\n"
    "}\n"
    "script_shot Leaf {\n"
    "  let life = 0;\n"
    "  @MainLoop { life++; if (life > 40) { End(); } }\n"
    "  @DrawLoop { rand(0, 1); DrawGraphicDefault(); }\n"
    "}\n"
    "script_shot Snake {\n"
    "  let n = 0;\n"
    "  SetLaser(12, 16, BLUE01);\n"
    "  @MainLoop { n++; SetAngle(GetAngle() + 4 * sin(n * 8)); SetCollisionLaser(); if (n > 90) { End(); } }\n"
    "  @DrawLoop { DrawLaser(); }\n"
    "}\n";

}  // namespace scriptobjtest
