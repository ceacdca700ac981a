// The clipboard calls. Only the bitmap format is kept. The session from
// WinOpenClipbrd to WinCloseClipbrd holds the store's lock; the other calls
// fail outside a session. The bitmap of the current content belongs to the
// clipboard: one handed over with WinSetClipbrdData, or one made from the
// stored image by WinQueryClipbrdData. It keeps its handle for as long as
// the stored content stays the same and is deleted when the content is
// replaced or emptied (at the end of the session when another process
// replaced it), or when the program ends.
#include "services/clipboard.h"

#include <vector>

#include "platform/gpi.h"
#include "platform/win.h"
#include "services/bitmap_io.h"
#include "services/bmp_file.h"
#include "services/clipboard_store.h"
#include "windows/core_state.h"

namespace clip {
namespace {

struct ClipboardState {
  bool open = false;
  HBITMAP owned = 0;    // the bitmap of the content identified by ownedId
  bool known = false;   // ownedId names the stored content (owned may be 0:
                        // a content that holds no readable bitmap)
  ContentId ownedId{};
  // Bitmaps of contents that another process replaced during this session:
  // they stay valid until the session ends.
  std::vector<HBITMAP> retired;
};
ClipboardState state;

// The null display keeps the clipboard in a directory; a display system with
// a clipboard of its own brings another store.
const Store& CurrentStore() { return DirectoryStore(); }

void ForgetContent() {
  if (state.owned) GpiDeleteBitmap(state.owned);
  state.owned = 0;
  state.known = false;
}

void TakeContent(HBITMAP hbm, const ContentId& id) {
  if (state.owned != hbm) ForgetContent();
  state.owned = hbm;
  state.known = true;
  state.ownedId = id;
}

// The stored content changed under us: the old bitmap is deleted when the
// session ends.
void RetireContent() {
  if (state.owned) state.retired.push_back(state.owned);
  state.owned = 0;
  state.known = false;
}

void DeleteRetired() {
  for (HBITMAP hbm : state.retired) GpiDeleteBitmap(hbm);
  state.retired.clear();
}

HBITMAP BitmapFromImage(HAB hab, std::vector<BYTE>& image) {
  bmpfile::Picture picture;
  if (!bmpfile::Parse(image.data(), image.size(), &picture)) return 0;
  return bmpio::CreateBitmap(hab, picture, image.data());
}

// The stored content as a bitmap, keeping the handle of a content seen before.
HBITMAP QueryBitmap(HAB hab) {
  ContentId id{};
  std::vector<BYTE> image;
  switch (CurrentStore().readBitmap(state.known ? &state.ownedId : nullptr, &id, &image)) {
    case ReadResult::Absent:
      RetireContent();
      return 0;
    case ReadResult::Same:
      return state.owned;
    case ReadResult::New:
      RetireContent();
      TakeContent(BitmapFromImage(hab, image), id);
      return state.owned;
  }
  return 0;
}

// Stores hbm as the content; the clipboard owns it from the call on, and
// deletes it at once when it cannot be stored.
BOOL SetBitmap(HAB hab, HBITMAP hbm) {
  std::vector<BYTE> image;
  ContentId id{};
  if (state.open && bmpio::QueryBitmapImage(hab, hbm, 0, &image) &&
      CurrentStore().writeBitmap(image, &id)) {
    TakeContent(hbm, id);
    return TRUE;
  }
  if (hbm != state.owned) GpiDeleteBitmap(hbm);
  return FALSE;
}

}  // namespace

void CloseSession() {
  CurrentStore().unlock();
  state.open = false;
  DeleteRetired();
}

void ReleaseClipboard() {
  if (state.open) CloseSession();
  ForgetContent();
}

}  // namespace clip

using clip::state;

BOOL WinOpenClipbrd(HAB hab) {
  if (!win::ValidAnchorBlock(hab)) return FALSE;
  if (state.open) return TRUE;
  state.open = clip::CurrentStore().lock();
  return state.open ? TRUE : FALSE;
}

BOOL WinCloseClipbrd(HAB hab) {
  if (!win::ValidAnchorBlock(hab) || !state.open) return FALSE;
  clip::CloseSession();
  return TRUE;
}

BOOL WinEmptyClipbrd(HAB hab) {
  if (!win::ValidAnchorBlock(hab) || !state.open || !clip::CurrentStore().clear()) return FALSE;
  clip::ForgetContent();
  return TRUE;
}

ULONG WinQueryClipbrdData(HAB hab, USHORT fmt) {
  if (!win::ValidAnchorBlock(hab) || !state.open || fmt != CF_BITMAP) return 0;
  return clip::QueryBitmap(hab);
}

BOOL WinSetClipbrdData(HAB hab, ULONG ulData, USHORT fmt, USHORT fsFmtInfo) {
  if (!win::ValidAnchorBlock(hab) || fmt != CF_BITMAP || !(fsFmtInfo & CFI_HANDLE) || ulData == 0)
    return FALSE;
  return clip::SetBitmap(hab, ulData);
}
