// A content is named by its owner's window and the time of its ownership,
// which XFixes reports with each change of owner: at a poll, an unchanged
// selection is known without a word to the server or the owner, and the content this
// process put there (its holder's) is answered by the clipboard's own
// bitmap. A new content is asked for its TARGETS and then for the first of
// the layer's own bitmap form and the types the program's decoder reads that
// it offers; a target that fails gives way to the next, an owner that does
// not answer ends the attempt.
#include "drivers/x11/selection/selection_store.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drivers/x11/selection/selection_fetch.h"
#include "drivers/x11/selection/selection_holder.h"
#include "drivers/x11/selection/selection_link.h"
#include "clipboard/offered_pictures.h"

namespace xsel {
namespace {

constexpr FetchLimits kTargetsLimits{std::chrono::seconds(1), std::chrono::seconds(1), 64 << 10};
// A picture's value: about a second for the owner's answer and for each
// INCR piece, five for the whole; no picture file the readers take is
// larger than this.
constexpr FetchLimits kValueLimits{std::chrono::seconds(1), std::chrono::seconds(5), size_t{256} << 20};

struct SelectionState {
  Link link;
  int fixesEvent = -1;  // XFixes' first event number, -1 without XFixes
  Window owner = None;
  Time ownerTime = 0;
  Window holder = None;  // the window of the holder this process started last
  // A content of another program that was emptied: it stays the owner's
  // and reads as no content here until the selection changes.
  std::optional<clip::ContentId> emptied;
  std::map<std::string, Atom> typeAtoms;
};
std::unique_ptr<SelectionState> state;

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

// A poll learns of a new owner from the events already sent; any other
// opening makes one round trip to the server (not to the owner), after
// which every change made before it has reached this connection.
bool Lock(clip::Wait wait) {
  if (state) {
    if (wait == clip::Wait::Bounded) XSync(state->link.display(), False);
    return true;
  }
  auto made = std::make_unique<SelectionState>();
  if (!made->link.Open()) return false;
  state = std::move(made);
  Display* d = state->link.display();
  int fixesEvent = 0, fixesError = 0;
  if (XFixesQueryExtension(d, &fixesEvent, &fixesError)) {
    state->fixesEvent = fixesEvent;
    XFixesSelectSelectionInput(d, state->link.window(), state->link.atoms().clipboard,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  }
  state->owner = XGetSelectionOwner(d, state->link.atoms().clipboard);
  return true;
}

void Unlock() {}

Atom TypeAtom(const std::string& type) {
  auto it = state->typeAtoms.find(type);
  if (it == state->typeAtoms.end())
    it = state->typeAtoms.emplace(type, XInternAtom(state->link.display(), type.c_str(), False)).first;
  return it->second;
}

bool Decodable(const char* mimeType) {
  if (std::strcmp(mimeType, clip::kLayerBitmapType) == 0) return true;
  for (const char* const* t = clip::DecodableTypes(); *t; ++t) {
    if (std::strcmp(*t, mimeType) == 0) return true;
  }
  return false;
}

// The targets asked for, in order, each with the MIME type its bytes are
// decoded as: the table's by their rank, where decodable; then the other
// types the decoder reads, in its order.
std::vector<std::pair<Atom, const char*>> WantedTargets() {
  const SelectionAtoms& a = state->link.atoms();
  std::vector<std::pair<Atom, const char*>> wanted;
  for (int rank = 1; rank <= kSelectionTargetCount; ++rank) {
    for (int i = 0; i < kSelectionTargetCount; ++i) {
      const SelectionTarget& row = kSelectionTargets[i];
      if (row.importRank == rank && Decodable(DecodedAs(row))) wanted.emplace_back(a.target[i], DecodedAs(row));
    }
  }
  for (const char* const* t = clip::DecodableTypes(); *t; ++t) {
    const Atom atom = TypeAtom(*t);
    if (!a.RowOf(atom)) wanted.emplace_back(atom, *t);
  }
  return wanted;
}

bool Fetch(Atom target, const FetchLimits& limits, std::vector<unsigned char>* value, Atom* type) {
  const Time time = state->ownerTime ? state->ownerTime : CurrentTime;
  return FetchTarget(state->link, target, time, limits, NoteEvent, value, type);
}

// The picture of the current owner's content, or 0.
HBITMAP Import(HAB hab) {
  std::vector<unsigned char> value;
  Atom type = None;
  if (!Fetch(state->link.atoms().targets, kTargetsLimits, &value, &type) || type != XA_ATOM) return 0;
  std::vector<Atom> offered(value.size() / sizeof(long));
  for (size_t i = 0; i < offered.size(); ++i) offered[i] = reinterpret_cast<const long*>(value.data())[i];
  auto isOffered = [&](Atom a) { return std::find(offered.begin(), offered.end(), a) != offered.end(); };

  for (const auto& [target, mimeType] : WantedTargets()) {
    if (!isOffered(target)) continue;
    const Clock::time_point asked = Clock::now();
    if (Fetch(target, kValueLimits, &value, &type)) {
      if (HBITMAP hbm = clip::DecodeOffered(hab, mimeType, value)) return hbm;
    } else if (Clock::now() - asked >= kValueLimits.answer) {
      return 0;  // an owner that keeps us waiting gets no second request
    }
  }
  return 0;
}

clip::ContentId IdOfOwner() {
  return clip::ContentId{{state->owner, state->ownerTime, 0, 0, 0}};
}

clip::ReadResult ReadBitmap(HAB hab, const clip::ContentId* known, clip::ContentId* id, HBITMAP* bitmap) {
  if (!state) return clip::ReadResult::Absent;
  CatchUp();
  if (state->owner == None) return clip::ReadResult::Absent;
  *id = IdOfOwner();
  if (state->emptied == *id) return clip::ReadResult::Absent;
  if (known && *known == *id) return clip::ReadResult::Same;
  *bitmap = Import(hab);
  return clip::ReadResult::New;
}

bool WriteBitmap(HAB hab, HBITMAP hbm, clip::ContentId* id) {
  Window owner = None;
  Time time = 0;
  if (!state || !StartHolder(hab, hbm, &owner, &time)) return false;
  // The holder's change of owner reaches this connection before the round
  // trip's answer.
  XSync(state->link.display(), False);
  CatchUp();
  state->owner = owner;
  state->ownerTime = time;
  state->holder = owner;
  *id = IdOfOwner();
  return true;
}

// This process's own holder gives the selection up; what another program
// owns (text, a picture, another program's copy) is the user's and stays,
// seen as emptied by this process until the selection changes.
bool Clear() {
  if (!state) return false;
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

void Release() { state.reset(); }

const clip::Store kSelectionStore = {Lock, Unlock, ReadBitmap, WriteBitmap, Clear, Release};

}  // namespace

const clip::Store& SelectionStore() { return kSelectionStore; }

}  // namespace xsel
