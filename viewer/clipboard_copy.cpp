#include "clipboard_copy.h"

#include "display/memory_ps.h"
#include "full_picture.h"
#include "viewer_state.h"

void CopyPictureToClipboard() {
  TakeFullPicture();
  // Only the whole picture is a copy of it: a smaller decode is never handed on.
  if (ViewerState.picture != 0 && ViewerState.picture == ViewerState.scaledPicture) {
    ViewerState.clipboardCopy = 0;
    return;
  }
  WinOpenClipbrd(ViewerState.anchorBlock);
  ViewerState.clipboardCopy = CopyBitmap(ViewerState.anchorBlock, ViewerState.picture);
  if (ViewerState.clipboardCopy != 0) {
    // From this call on the copy is the clipboard's, stored or not: the
    // clipboard deletes it when it cannot keep it.
    const BOOL stored =
        WinSetClipbrdData(ViewerState.anchorBlock, ViewerState.clipboardCopy, CF_BITMAP, CFI_HANDLE);
    ForgetBitmap(ViewerState.clipboardCopy);
    if (!stored) ViewerState.clipboardCopy = 0;
  }
  WinCloseClipbrd(ViewerState.anchorBlock);
}
