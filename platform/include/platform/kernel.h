// Kernel services of the platform layer: files, huge memory, directory
// search, drives and directories, program start. Every call returns 0 for
// success and a non-zero return code otherwise.
#pragma once

#include "platform/types.h"

// Return codes.
#define NO_ERROR 0
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_DRIVE 15
#define ERROR_CURRENT_DIRECTORY 16
#define ERROR_NO_MORE_FILES 18
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_SHARING_VIOLATION 32
#define ERROR_HANDLE_EOF 38
#define ERROR_DISK_FULL 112
#define ERROR_INVALID_PARAMETER 87
#define ERROR_OPEN_FAILED 110
#define ERROR_BUFFER_OVERFLOW 111
#define ERROR_NO_MORE_SEARCH_HANDLES 113
#define ERROR_INVALID_LEVEL 124
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_FILE_TOO_LARGE 223
#define ERROR_BAD_FORMAT 11
#define ERROR_NO_PROC_SLOTS 89

// DosOpen actions reported back.
#define FILE_EXISTED 0x0001
#define FILE_CREATED 0x0002
#define FILE_TRUNCATED 0x0003

// DosOpen open flags.
#define FILE_OPEN 0x0001      // open an existing file
#define FILE_TRUNCATE 0x0002  // replace an existing file (emptied)
#define FILE_CREATE 0x0010    // create a missing file

// DosOpen open mode.
#define OPEN_ACCESS_READONLY 0x0000
#define OPEN_ACCESS_WRITEONLY 0x0001
#define OPEN_ACCESS_READWRITE 0x0002
#define OPEN_SHARE_DENYREADWRITE 0x0010
#define OPEN_SHARE_DENYWRITE 0x0020
#define OPEN_SHARE_DENYREAD 0x0030
#define OPEN_SHARE_DENYNONE 0x0040
#define OPEN_FLAGS_NOINHERIT 0x0080
#define OPEN_FLAGS_FAIL_ON_ERROR 0x2000

// File attributes (DosOpen, DosFindFirst).
#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020

#define HDIR_SYSTEM 0x0001
#define HDIR_CREATE 0xFFFF

#pragma pack(push, 1)
struct FDATE {
  USHORT value;  // day 0-4, month 5-8, year since 1980 9-15
};
struct FTIME {
  USHORT value;  // two-seconds 0-4, minutes 5-10, hours 11-15
};

// File-status record of DosQFileInfo level 1: 22 bytes.
struct FILESTATUS {
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  USHORT attrFile;
};

// File-find record of DosFindFirst / DosFindNext: 36 bytes.
struct FILEFINDBUF {
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  USHORT attrFile;
  UCHAR cchName;
  CHAR achName[13];
};

struct RESULTCODES {
  USHORT codeTerminate;
  USHORT codeResult;
};
#pragma pack(pop)
static_assert(sizeof(FILESTATUS) == 22, "22-byte file status");
static_assert(sizeof(FILEFINDBUF) == 36, "36-byte find record");
typedef FILESTATUS* PFILESTATUS;
typedef FILEFINDBUF* PFILEFINDBUF;
typedef RESULTCODES* PRESULTCODES;

// Files.
USHORT DosOpen(PSZ pszFileName, PHFILE phf, PUSHORT pusAction, ULONG ulFileSize,
               USHORT usAttribute, USHORT fsOpenFlags, USHORT fsOpenMode, ULONG ulReserved);
USHORT DosRead(HFILE hf, PVOID pBuffer, USHORT cbRead, PUSHORT pcbActual);
USHORT DosWrite(HFILE hf, const void* pBuffer, USHORT cbWrite, PUSHORT pcbActual);
USHORT DosClose(HFILE hf);
USHORT DosQFileInfo(HFILE hf, USHORT usInfoLevel, PVOID pInfoBuf, USHORT cbInfoBuf);

// Huge memory. A block of cSegs whole 64 KB segments plus cbPartialSeg bytes
// is contiguous underneath; segment s has selector first + (s << shift).
USHORT DosAllocHuge(USHORT cSegs, USHORT cbPartialSeg, PSEL psel, USHORT cMaxSegs, USHORT fsAlloc);
USHORT DosGetHugeShift(PUSHORT pusShiftCount);
USHORT DosFreeSeg(SEL sel);
// Address of byte off of the segment with selector sel; nullptr when sel is
// not allocated.
PVOID MAKEP(SEL sel, USHORT off);
// Selector and offset of an address inside an allocated block (0 when the
// address lies in no block).
SEL SELECTOROF(const void* p);
USHORT OFFSETOF(const void* p);

// Directory search.
USHORT DosFindFirst(PSZ pszSearchPath, PHDIR phdir, USHORT usAttribute, PFILEFINDBUF pfindbuf,
                    USHORT cbBuf, PUSHORT pcSearch, ULONG ulReserved);
USHORT DosFindNext(HDIR hdir, PFILEFINDBUF pfindbuf, USHORT cbBuf, PUSHORT pcSearch);
USHORT DosFindClose(HDIR hdir);

// Drives (1 = A) and directories.
USHORT DosQCurDisk(PUSHORT pusDriveNumber, PULONG pulLogicalDrives);
USHORT DosSelectDisk(USHORT usDriveNumber);
USHORT DosChDir(PSZ pszDirPath, ULONG ulReserved);
USHORT DosQCurDir(USHORT usDriveNumber, PBYTE pszPathBuf, PUSHORT pcbPathBuf);

// Program start.
#define EXEC_SYNC 0
#define EXEC_ASYNC 1
#define EXEC_ASYNCRESULT 2
USHORT DosExecPgm(PCHAR pchFailName, SHORT cbFailName, USHORT fsExecFlags, PSZ pszArgs,
                  PSZ pszEnv, PRESULTCODES prescResults, PSZ pszPgmName);
