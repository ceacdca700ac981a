// Graphics services of the platform layer: device contexts, presentation
// spaces, bitmaps and drawing. The display is a 256-colour device.
#pragma once

#include "platform/types.h"

// Device contexts.
#define OD_MEMORY 8
#define DEV_ERROR 0

struct DEVOPENSTRUC {
  PSZ pszLogAddress;
  PSZ pszDriverName;
  PVOID pdriv;
  PSZ pszDataType;
  PSZ pszComment;
  PSZ pszQueueProcName;
  PSZ pszQueueProcParams;
  PSZ pszSpoolerParams;
  PSZ pszNetworkParams;
};
typedef PSZ* PDEVOPENDATA;

HDC DevOpenDC(HAB hab, LONG lType, PSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
HDC DevCloseDC(HDC hdc);  // returns 0 (DEV_ERROR) on failure, the handle otherwise

// Presentation spaces.
#define PU_PELS 0x0008
#define GPIT_MICRO 0x1000
#define GPIA_ASSOC 0x4000
#define GPI_ERROR 0
#define GPI_OK 1

HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);

// Bitmaps.
#define HBM_ERROR 0xFFFFFFFFu
#define CBM_INIT 0x0004
#define ROP_SRCCOPY 0x00CC
#define BBO_OR 0
#define BBO_AND 1
#define BBO_IGNORE 2

// 1, 4, 8 or 24 bits per pel, one plane. Without CBM_INIT the pels are 0
// (black) and the colour table is the device's for the depth: black and
// white, the 16 default colours, or the 256 device colours.
HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER pbmp, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO pbmiInfoTable);
// A layer call of its own, not of the original platform: makes a bitmap as
// GpiCreateBitmap does, with the colour table of pbmiInfoTable (12-byte
// header and 3-byte entries; null keeps the device's), and hands its pels to
// fill to be written in place: rows bottom-up, one after another, rowBytes
// each (one byte per pel for 1-, 4- and 8-bit bitmaps, three for 24-bit,
// no padding). The pels come zero-filled. GPI_ERROR when the bitmap cannot
// be made or fill returns FALSE.
typedef BOOL (*PFNFILLBITMAP)(PBYTE pels, ULONG rowBytes, LONG rows, PVOID context);
HBITMAP PlatformCreateBitmapFromRows(HPS hps, PBITMAPINFOHEADER pbmp, PBITMAPINFO pbmiInfoTable,
                                     PFNFILLBITMAP fill, PVOID context);
// Selects hbm (0: deselects); returns the bitmap selected before (0 for none)
// or HBM_ERROR.
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);
BOOL GpiDeleteBitmap(HBITMAP hbm);
BOOL GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER pbmpData);
// Rows bottom-up, each padded to 4 bytes; pbmi: 12-byte header followed by
// the colour table of 3-byte entries, in the bitmap's own format (on a query
// a bit count of 0 asks for it; the header and table are written back).
// Setting with pbmi also sets the bitmap's colour table. Return the number
// of scan lines moved, GPI_ALTERROR (-1) on error.
#define GPI_ALTERROR (-1)
LONG GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO pbmi);
LONG GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO pbmi);
// aptl: target lower-left, target upper-right (exclusive), source lower-left
// (and, with 4 points, source upper-right: the source is stretched onto the
// target). Only ROP_SRCCOPY. Between two bitmaps of one depth pels and colour
// table are copied unchanged; otherwise each colour takes the nearest colour
// of the target. A screen space as source reads what the screen shows; source
// and target may overlap. Returns GPI_OK, or GPI_ERROR.
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG flOptions);
// Loads a bitmap resource of the module (0: the program's own resources).
HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, USHORT idBitmap, LONG lWidth, LONG lHeight);

// Colours of the default colour table.
#define CLR_FALSE (-5)
#define CLR_TRUE (-4)
#define CLR_DEFAULT (-3)
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
#define CLR_BACKGROUND 0
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_PINK 3
#define CLR_GREEN 4
#define CLR_CYAN 5
#define CLR_YELLOW 6
#define CLR_NEUTRAL 7
#define CLR_DARKGRAY 8
#define CLR_DARKBLUE 9
#define CLR_DARKRED 10
#define CLR_DARKPINK 11
#define CLR_DARKGREEN 12
#define CLR_DARKCYAN 13
#define CLR_BROWN 14
#define CLR_PALEGRAY 15

// Drawing.
BOOL GpiSetColor(HPS hps, LONG lColor);
BOOL GpiMove(HPS hps, PPOINTL pptl);
LONG GpiLine(HPS hps, PPOINTL pptl);
LONG GpiCharString(HPS hps, LONG lCount, PCH pchString);
BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptl);

// A shrink onto the device colours dithers each pel by where it stands on
// its target (the screen, for a window's space): the pattern repeats every
// StretchDitherSide pels across and up, so a picture shrunk into a bitmap
// at the same place modulo that side gets the same pels there.
constexpr LONG StretchDitherSide = 4;

#define DBM_NORMAL 0x0000
#define DBM_INVERT 0x0001
#define DBM_HALFTONE 0x0002
#define DBM_STRETCH 0x0004
#define DBM_IMAGEATTRS 0x0008

// pwrcSrc: part of the bitmap (nullptr: all of it); pptlDst: the lower-left
// corner, or with DBM_STRETCH a RECTL to stretch into (nearest pel; a
// shrink onto the device colours takes the mean of the pels each target pel
// covers). The colours are used for one-bit bitmaps: 1 bits take clrFore, 0
// bits clrBack. Of the flags only DBM_STRETCH changes the drawing; the
// others are accepted.
BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG clrFore,
                   LONG clrBack, USHORT fs);
BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor);
