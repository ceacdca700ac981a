/*
 * Holds the single state object that the painters, key commands and savers share.
 */
#include "tiler_state.h"

TilerState Tiler;
