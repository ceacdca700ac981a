#include "clipboard_copy.h"

#include "display/memory_ps.h"
#include "viewer_state.h"

void CopyPictureToClipboard() {
  WinOpenClipbrd(ViewerState.anchorBlock);
  ViewerState.clipboardCopy = CopyBitmap(ViewerState.anchorBlock, ViewerState.picture);
  if (ViewerState.clipboardCopy != 0) {
    if (WinSetClipbrdData(ViewerState.anchorBlock, ViewerState.clipboardCopy, CF_BITMAP, CFI_HANDLE)) {
      ForgetBitmap(ViewerState.clipboardCopy);
    } else {
      ReleaseBitmap(ViewerState.clipboardCopy);
      ViewerState.clipboardCopy = 0;
    }
  }
  WinCloseClipbrd(ViewerState.anchorBlock);
}
