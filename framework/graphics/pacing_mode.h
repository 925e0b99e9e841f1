#pragma once
// Which pacer runs the frame: any negative "Device" frame skip selects the variable pacer
// (CAutoFpsController), every other value the fixed one (CFpsController). The frame, the frame-rate
// corner and the stage scene's sampling all ask this one function.
bool IsVariablePacing();
