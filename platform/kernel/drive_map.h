// The drive map: each drive letter names a host directory. Drives come from
// PM_DRIVES ("C=/srv/os2c;D=/media/cdrom") or, without it, the defaults
// C: = the per-user system drive, H: = the home directory, Z: = "/". Each
// drive keeps its own current directory as a list of host names below its
// root.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace kernel {

struct Drive {
  bool mapped = false;
  std::string root;                  // host directory, no trailing "/" but for "/"
  std::vector<std::string> current;  // host names below root
  bool makeOnUse = false;            // the system drive: made with OS2/BITMAP when first used
};

struct DriveState {
  Drive drives[27];  // 1 = A ... 26 = Z
  USHORT currentDrive = 0;
};

// $HOME when it is absolute, else the user's home from the password file;
// empty when neither says.
std::string HomeDirectory();

// The process's drive state, loaded from the environment and the working
// directory on first use.
DriveState& Drives();

// Reloads the drive map from the environment and the working directory
// (tests use this after pointing PM_DRIVES and HOME at their own places).
void ReloadDriveMap();

// True when drive d is mapped and its root is a directory; makes the
// system drive on its first use.
bool UseDrive(USHORT d);

// root + "/" + names, without a doubled "/".
std::string JoinHostPath(const std::string& root, const std::vector<std::string>& names);

// The drive whose root holds the host path most closely, with the names
// below its root; 0 when no drive holds it. hostPath is a real path.
USHORT DriveHolding(const std::string& hostPath, std::vector<std::string>* below);

}  // namespace kernel
