// quilvo: the picture viewer.
#include <csignal>

#include "command_line.h"
#include "start_up.h"
#include "viewer_state.h"

int main(int argc, char** argv) {
  // A write beyond the file-size limit (the clipboard's file) fails like a
  // full disk instead of ending the process.
  signal(SIGXFSZ, SIG_IGN);
  ResetViewerState();
  ResolveProgramFile();
  const SHORT wordCount = static_cast<SHORT>(argc > 32767 ? 32767 : argc);
  if (const int answered = AnswerOption(wordCount, argv); answered >= 0) return answered;
  if (!ReadCommandLine(wordCount, argv)) return 1;
  if (!OpenViewerWindow()) return 1;
  RunMessageLoop();
  CloseViewerWindow();
  return ViewerExitStatus();
}
