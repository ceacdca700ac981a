// WinCreateStdWindow: a frame window with the parts its creation flags ask
// for, and a client window of a registered class inside it.
#include <vector>

#include "graphics/bitmap_io.h"
#include "platform/icon_image.h"
#include "services/resources.h"
#include "windows/desktop_frames.h"
#include "windows/frame.h"
#include "windows/window_create.h"
#include "windows/window_tree.h"

using namespace win;

namespace {

// The place the shell gives a new frame: three quarters of the screen,
// each further frame a step down and to the right of the one before.
void ShellPosition(LONG* x, LONG* y, LONG* cx, LONG* cy) {
  static int frames = 0;
  const LONG step = Core().metrics.titleBar + Core().metrics.sizeBorder;
  const LONG width = Core().metrics.screenWidth, height = Core().metrics.screenHeight;
  const int n = frames++ % 8;
  *cx = width * 3 / 4;
  *cy = height * 3 / 4;
  *x = step * n;
  *y = height - *cy - step * n;
}

// The frame's icon from the pointer resource, 0 when there is none: of a
// masked icon its image, the lower half (the first rows stored).
HBITMAP LoadIcon(USHORT id) {
  const res::Resource* r = res::Find(res::Pointer, id);
  BmpPicture picture;
  if (r == nullptr || !ParseBmpImage(r->data, r->size, &picture)) return 0;
  if (IsMaskedIcon(picture.layout)) {
    picture.layout.height = static_cast<USHORT>(picture.layout.height / 2);
    picture.bitsSize = static_cast<size_t>(picture.layout.rowBytes) * picture.layout.height;
  }
  std::vector<BYTE> image(r->data, r->data + r->size);
  return bmpio::CreateBitmap(0, picture, image);
}

}  // namespace

namespace win {

HWND CreateStandardFrame(HWND hwndParent, ULONG flStyle, ULONG flags, PSZ pszClientClass, PSZ pszTitle,
                         ULONG styleClient, USHORT idResources, PHWND phwndClient, HWND owner, FrameRole role) {
  if (phwndClient != nullptr) *phwndClient = 0;
  Window* parent = Find(hwndParent);
  const bool withClient = pszClientClass != nullptr && pszClientClass[0] != '\0';
  if (parent == nullptr || Core().queue == 0 || (withClient && !Core().classes.count(pszClientClass))) return 0;

  LONG x = 0, y = 0, cx = 0, cy = 0;
  if (flags & FCF_SHELLPOSITION) ShellPosition(&x, &y, &cx, &cy);
  // The frame shows only once it and its client exist.
  HWND frame = CreateWindowOfClass(parent, kFrameClass, pszTitle, flStyle & ~WS_VISIBLE, x, y, cx, cy, 0, HWND_TOP, 0);
  Window* f = Find(frame);
  if (f == nullptr) return 0;
  f->frameFlags = flags;
  if (flags & FCF_ICON) f->icon = LoadIcon(idResources);
  AnnounceCreated(f, owner, role);

  if (withClient) {
    RECTL r = ClientRectInFrame(f);
    // The client's handle is known to the caller before its WM_CREATE runs.
    Window* client = AddWindow(f, pszClientClass, Core().classes[pszClientClass].procedure,
                               Core().classes[pszClientClass].style, styleClient | WS_VISIBLE, r.xLeft, r.yBottom,
                               r.xRight - r.xLeft, r.yTop - r.yBottom, frame, FID_CLIENT, "");
    f->client = client->handle;
    if (phwndClient != nullptr) *phwndClient = client->handle;
    if (WinSendMsg(client->handle, WM_CREATE, 0, 0) != 0 || Find(client->handle) == nullptr) {
      WinDestroyWindow(frame);
      if (phwndClient != nullptr) *phwndClient = 0;
      return 0;
    }
  }
  if (Find(frame) == nullptr) return 0;
  if (flStyle & WS_VISIBLE) WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
  return frame;
}

}  // namespace win

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PSZ pszClientClass, PSZ pszTitle,
                        ULONG styleClient, HMODULE, USHORT idResources, PHWND phwndClient) {
  return CreateStandardFrame(hwndParent, flStyle, pflCreateFlags != nullptr ? *pflCreateFlags : 0, pszClientClass,
                             pszTitle, styleClient, idResources, phwndClient, 0);
}
