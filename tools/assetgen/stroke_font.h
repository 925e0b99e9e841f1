#pragma once
// A small polyline font (digits and the letters of the program's name), drawn by distance.
namespace assetgen {

// Distance from (x, y) to the strokes of glyph `c`, in glyph units: the glyph box is [0,1]x[0,1],
// y down. `xstretch` divides x distances, so strokes come out wider horizontally by that factor.
// Returns a large value for an unknown glyph.
float glyph_distance(char c, float x, float y, float xstretch = 1.0f);

}  // namespace assetgen
