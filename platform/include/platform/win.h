// Window services of the platform layer: anchor block and queue, windows,
// messages, painting, timers, pointers, tracking, message boxes, resources
// and the clipboard. Coordinates have their origin at the lower left.
#pragma once

#include "platform/types.h"

#define HWND_DESKTOP 1
#define HWND_OBJECT 2
#define HWND_TOP 3
#define HWND_BOTTOM 4

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_CHAR 0x007A
// The layer's own: files dropped on a frame from the desktop (on X with the
// XDND protocol). The frame's client gets it posted, the number of files in
// the first parameter and the drop's serial in the second; each file's
// absolute host path is read with PlatformQueryDropFile.
#define DM_DROPFILES 0x0350

// WM_COMMAND sources.
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

// Scroll commands (high 16 bits of WM_VSCROLL's second parameter); a step of
// the pointer's wheel arrives at the window under the pointer as one of these.
#define SB_LINEUP 1
#define SB_LINEDOWN 2

// System commands (WM_SYSCOMMAND first parameter).
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_SYSMENU 0x8007
#define SC_RESTORE 0x8008

// Key flags (low 16 bits of WM_CHAR's first parameter).
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
// One key gives a message when pressed and another when released; a handler that does not test
// this bit acts on both. The flags combine, so 0x0012 is a virtual key with Ctrl held.
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100

// Virtual keys (high 16 bits of WM_CHAR's second parameter).
#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E
#define VK_SYSRQ 0x1F
#define VK_F1 0x20
// The function keys are consecutive, so key n is VK_F1 + n - 1: F10 is 0x20 + 9 = 0x29.
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B

// Window styles.
#define WS_VISIBLE 0x80000000u
#define WS_DISABLED 0x40000000u
#define WS_CLIPCHILDREN 0x20000000u
#define WS_CLIPSIBLINGS 0x10000000u

// Class styles.
#define CS_MOVENOTIFY 0x00000001u
// Class styles go to WinRegisterClass only. Their low bits overlap the frame creation flags
// (CS_MOVENOTIFY and FCF_TITLEBAR are both 1), so the two sets must not be mixed in one argument.
#define CS_SIZEREDRAW 0x00000004u

// Frame creation flags.
#define FCF_TITLEBAR 0x00000001u
#define FCF_SYSMENU 0x00000002u
#define FCF_MENU 0x00000004u
#define FCF_SIZEBORDER 0x00000008u
#define FCF_MINBUTTON 0x00000010u
#define FCF_MAXBUTTON 0x00000020u
// Both button bits together, 0x10 | 0x20; a nonzero result of a test against it means at least one
// button, not both.
#define FCF_MINMAX 0x00000030u
#define FCF_VERTSCROLL 0x00000040u
#define FCF_HORZSCROLL 0x00000080u
#define FCF_DLGBORDER 0x00000100u
#define FCF_BORDER 0x00000200u
#define FCF_SHELLPOSITION 0x00000400u
#define FCF_TASKLIST 0x00000800u
#define FCF_NOBYTEALIGN 0x00001000u
#define FCF_NOMOVEWITHOWNER 0x00002000u
#define FCF_ICON 0x00004000u
#define FCF_ACCELTABLE 0x00008000u
#define FCF_SYSMODAL 0x00010000u
#define FCF_SCREENALIGN 0x00020000u
#define FCF_MOUSEALIGN 0x00040000u

// Frame windows and the id of a frame's client window.
#define WC_FRAME ((PSZ)"#1")
// Passed to WinWindowFromID with the frame as parent. SC_RESTORE has the same number, but window
// ids and system commands are never compared with each other.
#define FID_CLIENT 0x8008

// Push buttons.
#define WC_BUTTON ((PSZ)"#3")
// Zero adds no bit to a style, so its presence cannot be tested with a mask.
#define BS_PUSHBUTTON 0x0000

// Window positioning flags.
#define SWP_SIZE 0x0001
// The flags say which arguments of WinSetWindowPos count: without SWP_MOVE x and y are ignored,
// without SWP_SIZE cx and cy, without SWP_ZORDER the window to insert behind. New flags must stay
// within 16 bits, the width of fs.
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

// System values.
#define SV_SWAPBUTTON 0
// These are indexes for WinQuerySysValue, one per call, not bits to combine.
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_CXBORDER 22
#define SV_CYBORDER 23
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CYTITLEBAR 30
#define SV_CXFULLSCREEN 36
#define SV_CYFULLSCREEN 37
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CXPOINTER 40
#define SV_CYPOINTER 41

// System pointers.
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_ILLEGAL 18

// Tracking flags.
#define TF_LEFT 0x0001
#define TF_TOP 0x0002
#define TF_RIGHT 0x0004
#define TF_BOTTOM 0x0008
// All four sides at once, 1 | 2 | 4 | 8 = 0x0F. Code that wants to know whether the whole
// rectangle moves must compare the masked value with TF_MOVE, since TF_LEFT alone already gives a
// nonzero result.
#define TF_MOVE 0x000F
#define TF_SETPOINTERPOS 0x0010
#define TF_GRID 0x0020
#define TF_STANDARD 0x0040
#define TF_ALLINBOUNDARY 0x0080

// Message boxes.
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
// The icons are numbers in one field, not separate bits: 0x30 equals question | exclamation, so
// mask with 0x0070 and compare.
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_INFORMATION MB_ICONASTERISK
#define MB_ERROR MB_ICONHAND
#define MB_APPLMODAL 0x0000
#define MB_MOVEABLE 0x4000
#define MBID_OK 1
#define MBID_CANCEL 2
// Keep the result in a USHORT: in a SHORT it becomes -1 and no longer equals 0xFFFF.
#define MBID_ERROR 0xFFFF

// Clipboard.
#define CF_TEXT 1
#define CF_BITMAP 2
// Tells WinSetClipbrdData that ulData is a handle, as with CF_BITMAP. The data argument has 32
// bits, so a 64-bit host pointer does not fit in it.
#define CFI_HANDLE 0x0200

// Anchor block and queue.
HAB WinInitialize(USHORT fsOptions);
BOOL WinTerminate(HAB hab);
// The queue needs the anchor block from WinInitialize and must exist before windows are created;
// shutdown runs the other way, windows, queue, then WinTerminate.
HMQ WinCreateMsgQueue(HAB hab, SHORT cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);

// Windows.
BOOL WinRegisterClass(HAB hab, PSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT cbWindowData);
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PSZ pszClientClass,
                        PSZ pszTitle, ULONG styleClient, HMODULE hmod, USHORT idResources,
                        PHWND phwndClient);
HWND WinCreateWindow(HWND hwndParent, PSZ pszClass, PSZ pszName, ULONG flStyle, SHORT x, SHORT y,
                     SHORT cx, SHORT cy, HWND hwndOwner, HWND hwndInsertBehind, USHORT id,
                     PVOID pCtlData, PVOID pPresParams);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinSetWindowText(HWND hwnd, PSZ pszText);
SHORT WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PCHAR pchBuffer);
// A text in the host's character set (UTF-8, as file names are): the window
// keeps it in the layer's (each character the font cannot draw as "?", so
// WinQueryWindowText reads that form), and a frame of the desktop takes it
// as its title there unchanged (invalid bytes as U+FFFD).
BOOL PlatformSetWindowHostText(HWND hwnd, PSZ hostText);
// A text in the host's character set in the layer's, as
// PlatformSetWindowHostText keeps it, for texts a program puts together
// (a message box naming a file); never longer than hostText. FALSE, and
// the empty text, when out cannot hold it.
BOOL PlatformQueryLayerText(PSZ hostText, CHAR* out, USHORT size);
// File index of the drop with that serial (DM_DROPFILES' second parameter),
// its absolute host path into out: NO_ERROR, ERROR_FILE_NOT_FOUND (no such
// file or drop: the layer keeps the last 8 drops) or ERROR_BUFFER_OVERFLOW.
USHORT PlatformQueryDropFile(ULONG drop, USHORT index, CHAR* out, USHORT size);
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
// The smallest size a frame takes from a drag of its border and from the
// desktop's window manager (which is told so); whatever is set, a frame
// keeps at least a title bar's worth.
BOOL WinSetMinTrackSize(HWND hwndFrame, LONG cx, LONG cy);
// The largest size likewise (0: no limit; never below the smallest). A frame
// whose largest size is its smallest keeps its size: it does not maximise.
BOOL WinSetMaxTrackSize(HWND hwndFrame, LONG cx, LONG cy);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
HWND WinWindowFromID(HWND hwndParent, USHORT id);
#define QW_PARENT 5
#define QW_OWNER 6
HWND WinQueryWindow(HWND hwnd, SHORT cmd, BOOL fLock);

// Messages.
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast);
// Calls the window procedure of the message's window and hands back its result.
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
// Calls the window procedure and returns its answer, whereas WinPostMsg only queues the message
// and reports whether that worked.
MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Painting.
BOOL WinInvalidateRect(HWND hwnd, PRECTL pwrc, BOOL fIncludeChildren);
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
// Pairs with WinBeginPaint; a presentation space from WinGetPS goes back through WinReleasePS
// instead.
BOOL WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);

// Rectangles.
BOOL WinCopyRect(HAB hab, PRECTL prclDst, PRECTL prclSrc);
// The sides are SHORT although RECTL holds LONG, so values outside -32768 to 32767 must be stored
// in the record directly.
BOOL WinSetRect(HAB hab, PRECTL prcl, SHORT xLeft, SHORT yBottom, SHORT xRight, SHORT yTop);

// Timers.
USHORT WinStartTimer(HAB hab, HWND hwnd, USHORT idTimer, USHORT dtTimeout);
// Takes the same window and id that WinStartTimer was given. The interval there is 16 bits of
// milliseconds, 65535 at most.
BOOL WinStopTimer(HAB hab, HWND hwnd, USHORT idTimer);

// System values and pointers.
LONG WinQuerySysValue(HWND hwndDesktop, SHORT iSysValue);
BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER WinQuerySysPointer(HWND hwndDesktop, SHORT iptr, BOOL fLoad);
HPOINTER WinQueryPointer(HWND hwndDesktop);
// The part of a monitor that frames may take (the monitor less the desktop's
// panels), screen coordinates with exclusive right and top: the monitor of
// hwnd's frame, or for HWND_DESKTOP of the active frame (else the pointer's).
BOOL WinQueryWorkArea(HWND hwnd, PRECTL prclWork);
// The whole of that monitor, which a frame's client covers in full-screen
// play (the whole screen where there is one monitor).
BOOL WinQueryMonitorArea(HWND hwnd, PRECTL prclMonitor);

// Tracking, message boxes.
BOOL WinTrackRect(HWND hwnd, HPS hps, PTRACKINFO pti);
USHORT WinMessageBox(HWND hwndParent, HWND hwndOwner, PSZ pszText, PSZ pszCaption, USHORT idWindow,
                     USHORT flStyle);

// Resources (hmod 0: the program's own).
SHORT WinLoadString(HAB hab, HMODULE hmod, USHORT id, SHORT cchMax, PCHAR pchBuffer);

// Clipboard.
BOOL WinOpenClipbrd(HAB hab);
// Comes after WinOpenClipbrd and before WinSetClipbrdData; WinCloseClipbrd ends the sequence.
BOOL WinEmptyClipbrd(HAB hab);
BOOL WinCloseClipbrd(HAB hab);
ULONG WinQueryClipbrdData(HAB hab, USHORT fmt);
BOOL WinSetClipbrdData(HAB hab, ULONG ulData, USHORT fmt, USHORT fsFmtInfo);
