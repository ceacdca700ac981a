/*
 * Runs a timer that keeps invalidating the client until enough paints have been counted. The count
 * rises in PaintViewer, not here, and only while refreshing is 1; RefreshTick just compares it
 * with paintsPerCycle.
 */
#include "refresh.h"

#include "viewer_ids.h"
#include "viewer_state.h"

namespace {

void StartCycleAt(USHORT count) {
  if (ViewerState.refreshing) return;
  ViewerState.refreshing = 1;
  ViewerState.paintCount = count;
  // The rate must not be 0; at 10 the timer ticks every 100 ms.
  WinStartTimer(ViewerState.anchorBlock, ViewerState.client, RefreshTimerId,
                static_cast<USHORT>(1000 / ViewerState.rate));
}

}  // namespace

void StartRefreshCycle() { StartCycleAt(0); }

void ResumeRefreshCycle() { StartCycleAt(ViewerState.savedPaintCount); }

void RefreshTick() {
  if (ViewerState.paintCount < ViewerState.paintsPerCycle) {
    WinInvalidateRect(ViewerState.client, nullptr, FALSE);
    return;
  }
  // Cleared before the last invalidation, so the paint that follows is not counted.
  ViewerState.refreshing = 0;
  ViewerState.paintCount = 0;
  ViewerState.savedPaintCount = 0;
  WinInvalidateRect(ViewerState.client, nullptr, FALSE);
  WinStopTimer(ViewerState.anchorBlock, ViewerState.client, RefreshTimerId);
}

void PauseRefreshCycle() {
  if (!ViewerState.refreshing) return;
  ViewerState.refreshing = 0;
  ViewerState.savedPaintCount = ViewerState.paintCount;
  ViewerState.paintCount = 0;
  WinStopTimer(ViewerState.anchorBlock, ViewerState.client, RefreshTimerId);
}
