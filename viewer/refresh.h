// The refresh cycle: timer 257 ticking every 1000 / rate ms invalidates the
// window until paintsPerCycle counted paints have happened, then stops with
// one last repaint. It makes the paint that loads a new picture come at once.
#pragma once

// Starts a cycle with the count at 0; nothing while one runs.
void StartRefreshCycle();
// Starts a cycle with the count kept by the last pause; nothing while one runs.
void ResumeRefreshCycle();
// One timer tick.
void RefreshTick();
// Stops a running cycle and keeps its count for the next resume.
void PauseRefreshCycle();
