#include "kernel/drive_map.h"
#include "platform/settings.h"

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace kernel {

namespace {

constexpr const char* kSystemDriveDir = "pm-system-drive-c";

// A real path when the directory exists, else the path with trailing slashes
// removed.
std::string NormalRoot(const std::string& path) {
  char real[PATH_MAX];
  // realpath also resolves symbolic links and fails on a directory that does not exist yet; the
  // text is then only trimmed, with a lone "/" kept.
  if (realpath(path.c_str(), real) != nullptr) return real;
  std::string out = path;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

void MapDrive(DriveState& state, char letter, const std::string& path) {
  // The letter must already be an upper-case A to Z: C gives index 3, and index 0 stays unused.
  // Mapping a letter again replaces its earlier root.
  Drive& d = state.drives[letter - 'A' + 1];
  d.mapped = true;
  d.root = NormalRoot(path);
  d.current.clear();
}

// Entries "L=/path" separated by ";"; a malformed entry is skipped with a
// line on the standard error stream (empty entries silently). Returns the
// number of drives mapped.
int MapFromEnvironment(DriveState& state, const char* mapText) {
  int mapped = 0;
  std::string text = mapText;
  size_t pos = 0;
  // For "C=/srv/os2c;D=/media/cdrom" the first entry ends at 11 and the next starts at 12. The
  // last entry sets pos to size + 1, which ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find(';', pos);
    if (end == std::string::npos) end = text.size();
    std::string entry = text.substr(pos, end - pos);
    pos = end + 1;
    if (entry.empty()) continue;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0])));
    if (entry.size() < 3 || entry[1] != '=' || entry[2] != '/' || letter < 'A' || letter > 'Z') {
      std::fprintf(stderr, "drives: PM_DRIVES entry \"%s\" is not LETTER=/directory; skipped\n", entry.c_str());
      continue;
    }
    MapDrive(state, letter, entry.substr(2));
    ++mapped;
  }
  return mapped;
}

// C: under the user's data directory, with OS2/BITMAP made on first use.
void MapDefaults(DriveState& state) {
  std::string home = HomeDirectory();
  const std::string xdg = Setting("XDG_DATA_HOME");
  std::string data = !xdg.empty() && xdg[0] == '/' ? xdg
                     : home.empty()                  ? std::string()
                                                     : home + "/.local/share";
  if (!data.empty()) {
    MapDrive(state, 'C', data + "/" + kSystemDriveDir);
    state.drives[3].makeOnUse = true;
  }
  if (!home.empty()) MapDrive(state, 'H', home);
  MapDrive(state, 'Z', "/");
}

// The current drive: the one that holds the working directory most closely,
// with the working directory as its current directory; else the first
// mapped drive at its root.
void PlaceAtWorkingDirectory(DriveState& state) {
  char cwd[PATH_MAX];
  std::vector<std::string> below;
  USHORT drive = getcwd(cwd, sizeof cwd) != nullptr ? DriveHolding(cwd, &below) : 0;
  if (drive != 0) {
    state.currentDrive = drive;
    state.drives[drive].current = below;
    return;
  }
  for (USHORT d = 1; d <= 26; ++d)
    if (state.drives[d].mapped) {
      state.currentDrive = d;
      return;
    }
}

std::unique_ptr<DriveState> LoadDriveState() {
  auto state = std::make_unique<DriveState>();
  const std::string mapText = Setting(settings::Drives);
  if (mapText.empty() || MapFromEnvironment(*state, mapText.c_str()) == 0) MapDefaults(*state);
  return state;
}

std::unique_ptr<DriveState>& Slot() {
  static std::unique_ptr<DriveState> state;
  return state;
}

}  // namespace

std::string HomeDirectory() {
  if (const std::string home = Setting("HOME"); !home.empty() && home[0] == '/') return home;
  if (passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/')
    return pw->pw_dir;
  return std::string();
}

void ReloadDriveMap() {
  // The slot must be filled before the placing step: that step reaches Drives() through
  // DriveHolding, and an empty slot would start the reload again without end. References obtained
  // earlier from Drives() dangle after this assignment.
  Slot() = LoadDriveState();
  PlaceAtWorkingDirectory(*Slot());
}

DriveState& Drives() {
  if (!Slot()) ReloadDriveMap();
  return *Slot();
}

bool UseDrive(USHORT d) {
  if (d < 1 || d > 26) return false;
  Drive& drive = Drives().drives[d];
  if (!drive.mapped) return false;
  if (drive.makeOnUse) {
    std::error_code ec;
    std::filesystem::create_directories(drive.root + "/OS2/BITMAP", ec);
    if (ec) return false;
    // The root can be made real only now that it exists. If creation failed, makeOnUse is still
    // set and the next call tries again.
    drive.root = NormalRoot(drive.root);
    drive.makeOnUse = false;
  }
  struct stat st;
  return stat(drive.root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string JoinHostPath(const std::string& root, const std::vector<std::string>& names) {
  std::string path = root;
  for (const std::string& n : names) {
    if (path.empty() || path.back() != '/') path += '/';
    path += n;
  }
  return path;
}

USHORT DriveHolding(const std::string& hostPath, std::vector<std::string>* below) {
  DriveState& state = Drives();
  USHORT best = 0;
  size_t bestLength = 0;
  for (USHORT d = 1; d <= 26; ++d) {
    const Drive& drive = state.drives[d];
    if (!drive.mapped) continue;
    const std::string& root = drive.root;
    // The character after the root must be "/": root /srv/os2c holds /srv/os2c/a but not
    // /srv/os2cx.
    bool holds = root == "/" || hostPath == root ||
                 (hostPath.compare(0, root.size(), root) == 0 && hostPath.size() > root.size() &&
                  hostPath[root.size()] == '/');
    // The longest root wins, so /srv/os2c/a goes to C: with 9 characters and not to Z: with 1. For
    // equal roots the lower letter stays.
    if (holds && (best == 0 || root.size() > bestLength)) {
      best = d;
      bestLength = root.size();
    }
  }
  if (best != 0) {
    below->clear();
    // A path equal to the root gives ".", which the loop drops, leaving an empty list.
    std::filesystem::path rest = std::filesystem::path(hostPath).lexically_relative(state.drives[best].root);
    for (const auto& part : rest)
      if (part != "." && !part.empty()) below->push_back(part.string());
  }
  return best;
}

}  // namespace kernel
