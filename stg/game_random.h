#pragma once
// The game logic's random reals: the application's generator (the one stage starts seed and replays
// reproduce; the visual one while the render pass runs). Without an application, a.
namespace stg {

double RandReal(double a, double b);

}  // namespace stg
