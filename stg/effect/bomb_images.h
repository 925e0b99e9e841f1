#pragma once
// The images of the built-in bombs. Each bomb loads its own for its lifetime and deletes it at its
// end (when its load made it); the pieces it spawns draw with it while it is loaded and draw nothing
// once it is gone.
namespace stg {

inline constexpr const char* kBomb1AImage = "img\\Bomb1A.png";    // the spheres
inline constexpr const char* kBomb1B1Image = "img\\Bomb1B1.png";  // the rings
inline constexpr const char* kBomb1B2Image = "img\\Bomb1B2.png";  // the squares
inline constexpr const char* kBomb2AImage = "img\\Bomb2A.png";    // the stars
inline constexpr const char* kBomb2BImage = "img\\Bomb2B.png";    // the beams

}  // namespace stg
