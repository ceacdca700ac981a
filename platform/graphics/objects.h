// The layer's tables of device contexts, presentation spaces and bitmaps.
// Handles are serials, each kind in its own range, never reused in a process.
#pragma once

#include <memory>
#include <unordered_map>

#include "graphics/surface.h"

namespace gfx {

struct BitmapObject {
  Surface surface;
  HPS selectedIn = 0;
};

struct PresentationSpace {
  bool onScreen = false;
  HDC dc = 0;           // memory spaces: the associated device context
  HBITMAP bitmap = 0;   // memory spaces: the selected bitmap
  POINTL origin{0, 0};  // screen spaces: where (0, 0) lies on the screen
  RECTL clip{0, 0, 0, 0};  // screen spaces: screen pels that may be drawn
  LONG colour = -3;     // CLR_DEFAULT
  POINTL position{0, 0};
};

struct DeviceContext {
  HPS ps = 0;
};

// Handles handed out in rising order from a base; a handle is never given
// out again, so a stale one finds nothing.
template <typename T>
class FreshHandleTable {
 public:
  explicit FreshHandleTable(ULONG base) : next_(base) {}
  ULONG Add(std::unique_ptr<T> object) {
    ULONG handle = next_++;
    objects_.emplace(handle, std::move(object));
    return handle;
  }
  T* Find(ULONG handle) const {
    auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : it->second.get();
  }
  void Remove(ULONG handle) { objects_.erase(handle); }
  // Every object but the one of handle goes.
  void KeepOnly(ULONG handle) {
    std::erase_if(objects_, [handle](const auto& entry) { return entry.first != handle; });
  }
  size_t Count() const { return objects_.size(); }

 private:
  ULONG next_;
  std::unordered_map<ULONG, std::unique_ptr<T>> objects_;
};

FreshHandleTable<BitmapObject>& Bitmaps();
FreshHandleTable<PresentationSpace>& Spaces();
FreshHandleTable<DeviceContext>& DeviceContexts();

// Where a presentation space draws: the surface, the offset of the space's
// coordinates on it and the pels it may write (within the surface).
struct DrawTarget {
  Surface* surface = nullptr;
  POINTL origin{0, 0};
  RECTL clip{0, 0, 0, 0};
  bool screen = false;
  PresentationSpace* space = nullptr;
};
// False for an unknown space or a memory space without a bitmap.
bool ResolveTarget(HPS hps, DrawTarget* target);
// Records rect (surface pels) as changed when the target is the screen.
void NoteDrawn(const DrawTarget& target, const RECTL& rect);

}  // namespace gfx
