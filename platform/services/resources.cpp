// The table of resources compiled into the program. Each generated table
// registers itself during static initialisation, so the list is built on
// first use rather than relying on the order of static constructors.
#include "services/resources.h"

#include <vector>

namespace res {
namespace {

struct Table {
  const Resource* entries;
  size_t count;
};

std::vector<Table>& Tables() {
  static std::vector<Table> tables;
  return tables;
}

}  // namespace

void RegisterResources(const Resource* table, size_t count) {
  if (table && count) Tables().push_back({table, count});
}

const Resource* Find(USHORT type, USHORT id) {
  // A table registered later wins, so a test can overlay the program's own.
  const std::vector<Table>& tables = Tables();
  for (auto t = tables.rbegin(); t != tables.rend(); ++t) {
    for (size_t i = 0; i < t->count; ++i) {
      const Resource& r = t->entries[i];
      if (r.type == type && r.id == id) return &r;
    }
  }
  return nullptr;
}

}  // namespace res
