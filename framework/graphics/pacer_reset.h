#pragma once
// Restarts both frame pacers' timing (skip counts and carried time to zero, the variable pacer
// resynchronised): the next frame is drawn and no lag is carried over. A retry and the menus that
// hold a play do this.
void ResetPacers();
