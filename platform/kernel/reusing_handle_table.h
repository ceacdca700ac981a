// 16-bit handle numbers handed out in turn: a number comes back only after
// every other one has been used, and never while it is still open.
#pragma once

#include <map>
#include <utility>

#include "platform/types.h"

namespace kernel {

template <typename Record>
class ReusingHandleTable {
 public:
  ReusingHandleTable(USHORT first, USHORT last) : first_(first), last_(last), next_(first) {}

  // 0 when every number is in use.
  USHORT Add(Record record) {
    for (unsigned tries = 0; tries <= unsigned(last_ - first_); ++tries) {
      USHORT h = next_;
      next_ = next_ == last_ ? first_ : static_cast<USHORT>(next_ + 1);
      if (records_.try_emplace(h, std::move(record)).second) return h;
    }
    return 0;
  }
  Record* Find(USHORT h) {
    auto it = records_.find(h);
    return it == records_.end() ? nullptr : &it->second;
  }
  void Remove(USHORT h) { records_.erase(h); }

 private:
  USHORT first_, last_, next_;
  std::map<USHORT, Record> records_;
};

}  // namespace kernel
