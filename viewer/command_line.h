// The viewer's command line: word 0 the program, word 1 the picture
// argument ("*", "?name", "=name" or a path), words 2-5 the start
// rectangle, word 6 the start directory.
#pragma once

#include "platform/types.h"

// Fills programPath, name, clipboardOnly, the start rectangle (in track) and
// dirEntry from the words. Word 0 is kept as far as it fits. A picture word
// that is the host path of an existing file enters the file's directory and
// names the file there (PlatformEnterHostFile), unless a start directory is
// given too. Any other word longer than its buffer is refused with a
// message on the standard error stream: 0, and the record holds no part of
// it. 1 otherwise.
USHORT ReadCommandLine(SHORT wordCount, CHAR** words);

// Word 1 as an option: "--help" writes the usage and "--version" the
// version label (string resource 266) to the standard output, 0; any other
// word beginning with "--" writes the usage to the standard error stream, 2.
// -1 when word 1 is no option, and the viewer runs.
int AnswerOption(SHORT wordCount, CHAR** words);

// The picture word (a host path, else a name as given) into name, as word 1
// is read; a host file enters its directory. 0 with a message naming what
// on the standard error stream when it cannot be kept.
USHORT TakePictureWord(PSZ text, bool startDirectoryGiven, PSZ what);

// A decimal 16-bit signed number: leading blanks skipped, an optional sign,
// digits up to the first non-digit, no digits 0; wraps around modulo 65536.
SHORT ReadStartNumber(PSZ text);
