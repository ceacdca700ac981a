/*
 * Defines the shared record; rate starts non-zero because StartCycleAt divides by it.
 */
#include "viewer_state.h"

ViewerStateRecord ViewerState;

void ResetViewerState() {
  ViewerState = ViewerStateRecord{};
  ViewerState.rate = 10;
}
