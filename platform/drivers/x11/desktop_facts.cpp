/*
 * Learns about the desktop from the X server: ReadDesktopFacts takes the window manager's
 * properties from the root window, and Supports later answers from that copy without another
 * request. ChooseScale works on its own and stops at the first source that gives a usable value.
 */
#include "drivers/x11/desktop_facts.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cstdlib>

#include "drivers/x11/window_property.h"
#include "platform/settings.h"

namespace drv {
namespace {

constexpr double kHighDpi = 144.0;

}  // namespace

bool DesktopFacts::Supports(Atom atom) const {
  // The list alone proves nothing, as a manager that has gone may leave its properties on the
  // root.
  return windowManager && std::find(supported.begin(), supported.end(), atom) != supported.end();
}

DesktopFacts ReadDesktopFacts(Display* display, const Atoms& atoms) {
  DesktopFacts facts;
  const Window root = DefaultRootWindow(display);
  // Both questions are sent before either answer is awaited, so they share one round trip.
  const xcb_get_property_cookie_t checkAsked = AskLongs(display, root, atoms.netSupportingWmCheck, XA_WINDOW);
  const xcb_get_property_cookie_t supportedAsked = AskLongs(display, root, atoms.netSupported, XA_ATOM);
  const std::vector<unsigned long> check = TakeLongs(display, checkAsked);
  for (unsigned long a : TakeLongs(display, supportedAsked)) facts.supported.push_back(a);
  if (!check.empty()) {
    // The manager's own window names itself, so a stale property of a
    // manager that has gone does not count.
    const std::vector<unsigned long> self =
        ReadLongs(display, static_cast<Window>(check[0]), atoms.netSupportingWmCheck, XA_WINDOW);
    facts.windowManager = !self.empty() && self[0] == check[0];
  }
  return facts;
}

bool ChooseScale(Display* display, int* scale, std::string* error) {
  if (const std::string text = Setting(settings::Scale); !text.empty()) {
    if (text.size() != 1 || text[0] < '1' || text[0] > '4') {
      *error = "PM_SCALE \"" + text + "\" is not a scale of 1 to 4";
      return false;
    }
    *scale = text[0] - '0';
    return true;
  }
  double dpi = 0;
  if (const char* resources = XResourceManagerString(display)) {
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    // The value points into the database's own memory, so it is converted before the database is
    // destroyed.
    if (database != nullptr && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr)
      dpi = std::atof(value.addr);
    if (database != nullptr) XrmDestroyDatabase(database);
  }
  // Also reached when Xft.dpi is not a number, as atof then gives 0. By size, 3840 pels over 600
  // mm are about 163 dpi and give scale 2; 1920 over the same width are about 81 and give 1. A
  // reported width of 0 mm leaves dpi at 0, hence 1.
  if (dpi <= 0) {
    const int screen = DefaultScreen(display);
    const int millimetres = DisplayWidthMM(display, screen);
    if (millimetres > 0) dpi = DisplayWidth(display, screen) * 25.4 / millimetres;
  }
  *scale = dpi >= kHighDpi ? 2 : 1;
  return true;
}

}  // namespace drv
