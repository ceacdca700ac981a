// The clipboard calls. Only the bitmap format is kept. The session from
// WinOpenClipbrd to WinCloseClipbrd holds the store's lock; the other calls
// fail outside a session. The bitmap of the current content belongs to the
// clipboard: one handed over with WinSetClipbrdData, or one made from the
// stored content by WinQueryClipbrdData. It keeps its handle for as long as
// the stored content stays the same and is deleted when the content is
// replaced or emptied (at the end of the session when another process
// replaced it), or when the program ends.
#include "windows/clipboard.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gpi.h"
#include "platform/win.h"
#include "clipboard/clipboard_store.h"
#include "windows/core_state.h"
#include "platform/settings.h"

namespace clip {
namespace {

struct ClipboardState {
  const Store* store = nullptr;  // the store of the session in progress
  HBITMAP owned = 0;    // the bitmap of the content identified by ownedId
  bool known = false;   // ownedId names the stored content (owned may be 0:
                        // a content that holds no readable bitmap)
  ContentId ownedId{};
  // Bitmaps of contents that another process replaced during this session:
  // they stay valid until the session ends.
  std::vector<HBITMAP> retired;
  // The stores this process has used, released when the program ends.
  std::vector<const Store*> used;
};
ClipboardState state;

// PM_CLIPBOARD chooses the directory store on any display; otherwise the
// display driver names its store.
const Store& ChosenStore() {
  if (!Setting(settings::Clipboard).empty() || !win::Initialized() || !win::Core().driver) return DirectoryStore();
  return win::Core().driver->ClipboardStore();
}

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

// The stored content as a bitmap, keeping the handle of a content seen before.
HBITMAP QueryBitmap(HAB hab) {
  ContentId id{};
  HBITMAP made = 0;
  switch (state.store->readBitmap(hab, state.known ? &state.ownedId : nullptr, &id, &made)) {
    case ReadResult::Absent:
      RetireContent();
      return 0;
    case ReadResult::Same:
      return state.owned;
    case ReadResult::New:
      RetireContent();
      TakeContent(made, id);
      return state.owned;
  }
  return 0;
}

// Stores hbm as the content; the clipboard owns it from the call on, and
// deletes it at once when it cannot be stored.
BOOL SetBitmap(HAB hab, HBITMAP hbm) {
  ContentId id{};
  BITMAPINFOHEADER header{};
  header.cbFix = sizeof header;
  if (state.store && GpiQueryBitmapParameters(hbm, &header) && state.store->writeBitmap(hab, hbm, &id)) {
    TakeContent(hbm, id);
    return TRUE;
  }
  if (hbm != state.owned) GpiDeleteBitmap(hbm);
  return FALSE;
}

// A timer message is a poll: it must not wait for another process.
Wait WaitOfThisOpening() { return win::Core().dispatching == WM_TIMER ? Wait::Poll : Wait::Bounded; }

}  // namespace

void CloseSession() {
  state.store->unlock();
  state.store = nullptr;
  DeleteRetired();
}

void ReleaseClipboard() {
  if (state.store) CloseSession();
  ForgetContent();
  for (const Store* store : state.used) store->release();
  state.used.clear();
}

}  // namespace clip

using clip::state;

BOOL WinOpenClipbrd(HAB hab) {
  if (!win::ValidAnchorBlock(hab)) return FALSE;
  if (state.store) return TRUE;
  const clip::Store& store = clip::ChosenStore();
  if (!store.lock(clip::WaitOfThisOpening())) return FALSE;
  state.store = &store;
  if (std::find(state.used.begin(), state.used.end(), &store) == state.used.end()) state.used.push_back(&store);
  return TRUE;
}

BOOL WinCloseClipbrd(HAB hab) {
  if (!win::ValidAnchorBlock(hab) || !state.store) return FALSE;
  clip::CloseSession();
  return TRUE;
}

BOOL WinEmptyClipbrd(HAB hab) {
  if (!win::ValidAnchorBlock(hab) || !state.store || !state.store->clear()) return FALSE;
  clip::ForgetContent();
  return TRUE;
}

ULONG WinQueryClipbrdData(HAB hab, USHORT fmt) {
  if (!win::ValidAnchorBlock(hab) || !state.store || fmt != CF_BITMAP) return 0;
  return clip::QueryBitmap(hab);
}

BOOL WinSetClipbrdData(HAB hab, ULONG ulData, USHORT fmt, USHORT fsFmtInfo) {
  if (!win::ValidAnchorBlock(hab) || fmt != CF_BITMAP || !(fsFmtInfo & CFI_HANDLE) || ulData == 0)
    return FALSE;
  return clip::SetBitmap(hab, ulData);
}
