#pragma once
// The names of the images the game itself draws from: the files of the built-in pack under "img\",
// by which the texture manager loads, finds and deletes them.
namespace stg {

// Loaded by the system task for the whole run.
inline constexpr const char* kSystemImage = "img\\System.png";  // frames, bars, markers, the dialogue window
inline constexpr const char* kSystemTextImage = "img\\SystemText.png";
inline constexpr const char* kFontImage = "img\\Font.png";  // the digits
inline constexpr const char* kMenuImage = "img\\Menu01.png";  // the menus' background picture

// The front end.
inline constexpr const char* kTitleImage = "img\\Title.png";

// A stage.
inline constexpr const char* kFrameImage = "img\\STG_Frame.png";  // the border around the play field
inline constexpr const char* kMagicCircleImage = "img\\MagicCircle.png";
inline constexpr const char* kEffectImage = "img\\Effect.png";
inline constexpr const char* kShotImage = "img\\Shot.png";  // the built-in bullets and lasers
inline constexpr const char* kItemImage = "img\\Item.png";
inline constexpr const char* kEnemyCharImage = "img\\EnemyChar.png";  // shot scripts without a draw routine
inline constexpr const char* kEnemyCutInBandImage = "img\\PowerOfAurelith.png";
inline constexpr const char* kSpellBackground1Image = "img\\BackGroundDefault01.png";
inline constexpr const char* kSpellBackground2Image = "img\\BackGroundDefault02.png";

// The built-in players and their cut-ins.
inline constexpr const char* kPlayer01Image = "img\\STG_Player01.png";
inline constexpr const char* kPlayer11Image = "img\\STG_Player11.png";
inline constexpr const char* kPlayer01CutInImage = "img\\CutIn_PlayerChar01.png";
inline constexpr const char* kPlayer11CutInImage = "img\\CutIn_PlayerChar11.png";

// The built-in bombs. Each bomb loads its own for its lifetime and deletes it at its end (when its
// load made it); the pieces it spawns draw with it while it is loaded and draw nothing once it is gone.
inline constexpr const char* kBomb1AImage = "img\\Bomb1A.png";    // the spheres
inline constexpr const char* kBomb1B1Image = "img\\Bomb1B1.png";  // the rings
inline constexpr const char* kBomb1B2Image = "img\\Bomb1B2.png";  // the squares
inline constexpr const char* kBomb2AImage = "img\\Bomb2A.png";    // the stars
inline constexpr const char* kBomb2BImage = "img\\Bomb2B.png";    // the beams

}  // namespace stg
