// Basic types and records of the platform layer. Widths follow the 16-bit
// platform: SHORT/USHORT are 16 bits, LONG/ULONG 32 bits, handles 32 bits
// (file handles and selectors 16 bits).
#pragma once

#include <cstdint>

typedef uint8_t BYTE;
typedef uint8_t UCHAR;
typedef char CHAR;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint16_t BOOL;

typedef BYTE* PBYTE;
typedef CHAR* PCHAR;
typedef CHAR* PCH;
typedef const CHAR* PSZ;  // zero-terminated text handed to a call
typedef SHORT* PSHORT;
typedef USHORT* PUSHORT;
typedef LONG* PLONG;
typedef ULONG* PULONG;
typedef void* PVOID;

#define TRUE 1
#define FALSE 0

typedef ULONG LHANDLE;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HBITMAP;
typedef LHANDLE HPOINTER;
typedef LHANDLE HMODULE;
typedef USHORT HFILE;
typedef USHORT HDIR;
typedef USHORT SEL;
typedef HWND* PHWND;
typedef HFILE* PHFILE;
typedef HDIR* PHDIR;
typedef SEL* PSEL;

#define NULLHANDLE 0

typedef ULONG MPARAM;
typedef ULONG MRESULT;

struct POINTL {
  LONG x;
  LONG y;
};
typedef POINTL* PPOINTL;

struct SIZEL {
  LONG cx;
  LONG cy;
};
typedef SIZEL* PSIZEL;

struct RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
};
typedef RECTL* PRECTL;

// Message parameter packing: two 16-bit halves in one 32-bit parameter.
inline MPARAM MPFROMSHORT(USHORT s) { return s; }
inline MPARAM MPFROM2SHORT(USHORT lo, USHORT hi) {
  return static_cast<MPARAM>(lo) | (static_cast<MPARAM>(hi) << 16);
}
inline SHORT SHORT1FROMMP(MPARAM mp) { return static_cast<SHORT>(mp & 0xFFFF); }
inline SHORT SHORT2FROMMP(MPARAM mp) { return static_cast<SHORT>(mp >> 16); }
inline USHORT USHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(mp & 0xFFFF); }
inline USHORT USHORT2FROMMP(MPARAM mp) { return static_cast<USHORT>(mp >> 16); }
inline UCHAR CHAR3FROMMP(MPARAM mp) { return static_cast<UCHAR>((mp >> 16) & 0xFF); }

typedef MRESULT (*PFNWP)(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// The queue message record.
struct QMSG {
  HWND hwnd;
  USHORT msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
};
typedef QMSG* PQMSG;

// Window position record (WinQueryWindowPos / WinSetMultWindowPos order).
struct SWP {
  USHORT fs;
  SHORT cy;
  SHORT cx;
  SHORT y;
  SHORT x;
  HWND hwndInsertBehind;
  HWND hwnd;
};
typedef SWP* PSWP;

// The tracking record of WinTrackRect.
struct TRACKINFO {
  SHORT cxBorder;
  SHORT cyBorder;
  SHORT cxGrid;
  SHORT cyGrid;
  SHORT cxKeyboard;
  SHORT cyKeyboard;
  RECTL rclTrack;
  RECTL rclBoundary;
  POINTL ptlMinTrackSize;
  POINTL ptlMaxTrackSize;
  USHORT fs;
};
typedef TRACKINFO* PTRACKINFO;

// The 12-byte bitmap information header, followed in memory by the colour
// table of 3-byte entries (blue, green, red).
#pragma pack(push, 1)
struct BITMAPINFOHEADER {
  ULONG cbFix;
  USHORT cx;
  USHORT cy;
  USHORT cPlanes;
  USHORT cBitCount;
};
struct RGB {
  BYTE bBlue;
  BYTE bGreen;
  BYTE bRed;
};
struct BITMAPINFO {
  ULONG cbFix;
  USHORT cx;
  USHORT cy;
  USHORT cPlanes;
  USHORT cBitCount;
  RGB argbColor[1];
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 12, "12-byte bitmap header");
typedef BITMAPINFOHEADER* PBITMAPINFOHEADER;
typedef BITMAPINFO* PBITMAPINFO;
