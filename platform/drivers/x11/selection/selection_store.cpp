// A content is named by its owner's window and the time of its ownership,
// which XFixes reports with each change of owner: at a poll, an unchanged
// selection is known without a word to the server or the owner, and the
// content this process put there (its holder's) is answered by the
// clipboard's own bitmap. A new content is imported (selection import): at
// a poll the import runs beside the program, which sees no content until a
// later poll finds it done; any other opening waits for it. The first value
// that arrives is decoded, and the content is that picture or none.
#include "drivers/x11/selection/selection_store.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drivers/x11/selection/selection_holder.h"
#include "drivers/x11/selection/selection_import.h"
#include "drivers/x11/selection/selection_link.h"
#include "clipboard/offered_pictures.h"

namespace xsel {
namespace {

// How long a poll waits for an import it started or found running: most
// owners answer within it, and the program serves its messages again soon
// (at once when one comes meanwhile).
constexpr auto kPollWait = std::chrono::milliseconds(150);

struct SelectionState {
  Link link;  // opened by the first session that reads or empties
  int fixesEvent = -1;  // XFixes' first event number, -1 without XFixes
  Window owner = None;
  Time ownerTime = 0;
  Window holder = None;  // the holder this process started last, and its time
  Time holderTime = 0;
  // A content of another program that was emptied: it stays the owner's
  // and reads as no content here until the selection changes.
  std::optional<clip::ContentId> emptied;
  bool polling = false;  // the session in progress is a poll
  std::unique_ptr<Import> import;  // the import in progress or done
};
std::unique_ptr<SelectionState> state;
Display* programInput = nullptr;  // the driver's connection

void NoteEvent(XEvent& e) {
  if (state->fixesEvent < 0 || e.type != state->fixesEvent + XFixesSelectionNotify) return;
  const auto& n = reinterpret_cast<const XFixesSelectionNotifyEvent&>(e);
  if (n.selection != state->link.atoms().clipboard) return;
  const bool set = n.subtype == XFixesSetSelectionOwnerNotify;
  state->owner = set ? n.owner : None;
  state->ownerTime = set ? n.selection_timestamp : 0;
}

// The owner as of now: from the XFixes events already sent, else asked.
void CatchUp() {
  Display* d = state->link.display();
  if (state->fixesEvent < 0) {
    state->owner = XGetSelectionOwner(d, state->link.atoms().clipboard);
    return;
  }
  while (XEventsQueued(d, QueuedAfterReading) > 0) {
    XEvent e;
    XNextEvent(d, &e);
    NoteEvent(e);
  }
}

// The connection that follows the owner, opened when first needed: a copy
// needs none (its holder has its own), so the first copy of a program waits
// for one connection only. False when there is no display.
bool LinkOpen() {
  if (state->link.IsOpen()) return true;
  if (!state->link.Open()) return false;
  Display* d = state->link.display();
  int fixesEvent = 0, fixesError = 0;
  if (XFixesQueryExtension(d, &fixesEvent, &fixesError)) {
    state->fixesEvent = fixesEvent;
    XFixesSelectSelectionInput(d, state->link.window(), state->link.atoms().clipboard,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  }
  state->owner = XGetSelectionOwner(d, state->link.atoms().clipboard);
  state->ownerTime = state->owner != None && state->owner == state->holder ? state->holderTime : 0;
  return true;
}

// A poll learns of a new owner from the events already sent; any other
// opening makes one round trip to the server (not to the owner), after
// which every change made before it has reached this connection.
bool Lock(clip::Wait wait) {
  if (!state) state = std::make_unique<SelectionState>();
  state->polling = wait == clip::Wait::Poll;
  if (wait == clip::Wait::Bounded && state->link.IsOpen()) XSync(state->link.display(), False);
  return true;
}

void Unlock() {}

bool Decodable(const char* mimeType) {
  if (std::strcmp(mimeType, clip::kLayerBitmapType) == 0) return true;
  for (const char* const* t = clip::DecodableTypes(); *t; ++t) {
    if (std::strcmp(*t, mimeType) == 0) return true;
  }
  return false;
}

bool InTable(const char* mimeType) {
  for (const SelectionTarget& row : kSelectionTargets) {
    if (std::strcmp(row.atomName, mimeType) == 0) return true;
  }
  return false;
}

// The targets asked for, in order, each with the MIME type its bytes are
// decoded as: the table's by their rank, where decodable; then the other
// types the decoder reads, in its order.
std::vector<WantedTarget> WantedTargets() {
  std::vector<WantedTarget> wanted;
  for (int rank = 1; rank <= kSelectionTargetCount; ++rank) {
    for (const SelectionTarget& row : kSelectionTargets) {
      if (row.importRank == rank && Decodable(DecodedAs(row))) wanted.push_back({row.atomName, DecodedAs(row)});
    }
  }
  for (const char* const* t = clip::DecodableTypes(); *t; ++t) {
    if (!InTable(*t)) wanted.push_back({*t, *t});
  }
  return wanted;
}

clip::ContentId IdOfOwner() {
  return clip::ContentId{{state->owner, state->ownerTime, 0, 0, 0}};
}

// Ends the import in progress at once, and drops it: its content is gone,
// replaced by a copy of this process, or the program ends.
void DropImport() {
  if (state->import) state->import->Abandon();
  state->import.reset();
}

clip::ReadResult ReadBitmap(HAB hab, const clip::ContentId* known, clip::ContentId* id, HBITMAP* bitmap) {
  if (!state || !LinkOpen()) return clip::ReadResult::Absent;
  CatchUp();
  if (state->owner == None) return clip::ReadResult::Absent;
  *id = IdOfOwner();
  if (state->emptied == *id) return clip::ReadResult::Absent;
  if (known && *known == *id) return clip::ReadResult::Same;
  // An import of a content that is gone ends at once; the new one starts.
  if (state->import && state->import->id() != *id) DropImport();
  if (!state->import) {
    const Time time = state->ownerTime ? state->ownerTime : CurrentTime;
    state->import = std::make_unique<Import>(*id, time, WantedTargets());
  }
  if (state->polling && !state->import->EndsWithin(kPollWait, programInput)) return clip::ReadResult::Absent;
  state->import->Finish();
  const char* mimeType = state->import->mimeType();
  *bitmap = mimeType ? clip::DecodeOffered(hab, mimeType, state->import->value()) : 0;
  state->import.reset();
  return clip::ReadResult::New;
}

bool WriteBitmap(HAB hab, HBITMAP hbm, clip::ContentId* id) {
  Window owner = None;
  Time time = 0;
  if (!state) return false;
  // The holder is a fork: no thread of an import may run at that moment.
  DropImport();
  if (!StartHolder(hab, hbm, &owner, &time)) return false;
  if (state->link.IsOpen()) {
    // The holder's change of owner reaches this connection before the
    // round trip's answer.
    XSync(state->link.display(), False);
    CatchUp();
  }
  state->owner = owner;
  state->ownerTime = time;
  state->holder = owner;
  state->holderTime = time;
  *id = IdOfOwner();
  return true;
}

// This process's own holder gives the selection up; what another program
// owns (text, a picture, another program's copy) is the user's and stays,
// seen as emptied by this process until the selection changes.
bool Clear() {
  if (!state || !LinkOpen()) return false;
  CatchUp();
  if (state->owner == None) return true;
  if (state->owner != state->holder) {
    state->emptied = IdOfOwner();
    return true;
  }
  XSetSelectionOwner(state->link.display(), state->link.atoms().clipboard, None, CurrentTime);
  XSync(state->link.display(), False);
  CatchUp();
  state->owner = None;
  state->ownerTime = 0;
  return true;
}

void Release() {
  if (state) DropImport();
  state.reset();
}

const clip::Store kSelectionStore = {Lock, Unlock, ReadBitmap, WriteBitmap, Clear, Release};

}  // namespace

const clip::Store& SelectionStore() { return kSelectionStore; }

void WatchProgramInput(Display* program) { programInput = program; }

}  // namespace xsel
