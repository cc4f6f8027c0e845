/* The part of the system UI interface that the plug-in uses, for builds that
 * are not on Windows. Types, macros and message numbers keep their system
 * values so that code written against them means the same on both sides. */
#pragma once

#include <cstdint>

#if defined(__GNUC__)
#define MLI_WIN32_API __attribute__((visibility("default")))
#else
#define MLI_WIN32_API
#endif

/* The calling-convention words only matter to a 32-bit Windows compiler. */
#define WINAPI
#define CALLBACK
#define APIENTRY

typedef int BOOL;
typedef unsigned int UINT;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef void* LPVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;

struct HWND__;
typedef HWND__* HWND;
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *LPRECT;

#define TRUE 1
#define FALSE 0

#define LOWORD(l) (static_cast<WORD>(static_cast<ULONG_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<ULONG_PTR>(l) >> 16) & 0xffff))
#define MAKEWPARAM(l, h)                                         \
  (static_cast<WPARAM>(static_cast<DWORD>(static_cast<WORD>(l) | \
                                          (static_cast<DWORD>(static_cast<WORD>(h)) << 16))))
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define WM_CLOSE 0x0010
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111

#define IDOK 1
#define IDCANCEL 2

#define BN_CLICKED 0
#define BST_UNCHECKED 0
#define BST_CHECKED 1

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_CONTENTS 0x0003

extern "C" {

MLI_WIN32_API INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent,
                                             DLGPROC dialogProc, LPARAM initParam);
MLI_WIN32_API BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
MLI_WIN32_API HWND WINAPI GetActiveWindow(void);
MLI_WIN32_API BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
MLI_WIN32_API UINT WINAPI IsDlgButtonChecked(HWND dialog, int buttonId);
MLI_WIN32_API HWND WINAPI GetDlgItem(HWND dialog, int controlId);
MLI_WIN32_API HWND WINAPI GetParent(HWND window);
MLI_WIN32_API HWND WINAPI SetFocus(HWND window);
MLI_WIN32_API HWND WINAPI GetFocus(void);
MLI_WIN32_API BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
MLI_WIN32_API BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height,
                                     BOOL repaint);
MLI_WIN32_API HWND WINAPI GetDesktopWindow(void);
/* Average character width (low word) and height (high word) of the dialog
 * font, in pixels: 4 horizontal and 8 vertical dialog units. */
MLI_WIN32_API LONG WINAPI GetDialogBaseUnits(void);
MLI_WIN32_API BOOL WINAPI WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data);
MLI_WIN32_API DWORD WINAPI SearchPathA(LPCSTR path, LPCSTR fileName, LPCSTR extension,
                                       DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
}

#define DialogBoxParam DialogBoxParamA
#define WinHelp WinHelpA
#define SearchPath SearchPathA
