// The local files a text/uri-list names. Internal to the X11 display.
#pragma once

#include <string>
#include <vector>

namespace drv {

// The absolute paths of the file: URIs of the list (lines ended by CR LF,
// comments skipped) whose host is empty, "localhost" or hostName, with
// their percent escapes decoded; other URIs, and paths with a NUL, are
// left out. At most limit paths, in the list's order.
std::vector<std::string> LocalFilesOfUriList(const std::string& list, const std::string& hostName, size_t limit);

}  // namespace drv
