// DirectSound: a sound device object and static secondary buffers of PCM sound.
//
// Contract:
// - DirectSoundCreate makes the object for the default sound output (only a null
//   device id is supported) without opening it: a sound server that starts
//   after the program, as at log-on, serves its first play. The output is held
//   only while a buffer plays: a play opens it, on a thread of its own (waiting
//   at most 200 ms, DSERR_NODRIVER after that, so that a sound server that does
//   not answer never holds up the caller), and half a second after the last
//   buffer fell silent it is closed, so between sounds nothing runs on the sound
//   server.
//   The last Release closes it and waits for that at most 500 ms. Each object is
//   one device.
// - SetCooperativeLevel accepts any window, null included: sound plays whatever
//   window has the focus. The level must be one of the DSSCL_ values.
// - CreateSoundBuffer makes a secondary buffer of dwBufferBytes (DSBSIZE_MIN to
//   DSBSIZE_MAX) for PCM with 1 or 2 channels of 8 or 16 bits, nBlockAlign being
//   channels * bits / 8 and the rate DSBFREQUENCY_MIN to DSBFREQUENCY_MAX; other
//   formats fail with DSERR_BADFORMAT. dwFlags may combine DSBCAPS_STATIC,
//   DSBCAPS_STICKYFOCUS and DSBCAPS_GLOBALFOCUS. A new buffer holds silence
//   (0x80 for 8 bits, 0 for 16 bits). A buffer keeps its device alive until the
//   buffer is released.
// - Lock lends the bytes from an offset, wrapping round the end of the buffer
//   into a second region; one lock at a time, flags 0. The device plays what the
//   buffer holds at Unlock, which takes the pointers Lock gave.
// - Play starts from the current position, once or with DSBPLAY_LOOPING
//   repeatedly; a single play that reaches the end stops with the position back at
//   0. Stop keeps the position. SetCurrentPosition takes a byte offset below the
//   buffer size, rounded down to a whole sample frame.
// - GetStatus reports DSBSTATUS_PLAYING while the buffer plays and
//   DSBSTATUS_BUFFERLOST while the output was last seen gone (an open failed,
//   or it was unplugged or failed while playing); a lost buffer stays silent and
//   Lock fails with DSERR_BUFFERLOST. Play tries the output again and fails with
//   DSERR_BUFFERLOST while it cannot be opened, so a sound server that comes back
//   serves the next play.
// - AddRef and Release count references; the last Release frees the object.
// - An object and its buffers are used by one thread at a time; the device plays
//   on a thread of its own.
#pragma once

#include "platform/waveformat.h"
#include "platform/win_types.h"

constexpr HRESULT DS_OK = S_OK;
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_GENERIC = E_FAIL;
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x00004000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;

constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;

constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;

struct DSBUFFERDESC {
    DWORD dwSize;  // sizeof(DSBUFFERDESC)
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
    GUID guid3DAlgorithm;
};

struct IDirectSoundBuffer {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    // reserved and priority must be 0.
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    // The second region is null with length 0 when the first one reaches far
    // enough; secondPart and secondBytes may then be null.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* firstPart, DWORD* firstBytes, LPVOID* secondPart,
                         DWORD* secondBytes, DWORD flags) = 0;
    virtual HRESULT Unlock(LPVOID firstPart, DWORD firstBytes, LPVOID secondPart, DWORD secondBytes) = 0;

protected:
    virtual ~IDirectSoundBuffer() = default;
};

struct IDirectSound {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    // outer must be null.
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                                      void* outer) = 0;

protected:
    virtual ~IDirectSound() = default;
};

// device and outer must be null.
HRESULT DirectSoundCreate(const GUID* device, IDirectSound** directSound, void* outer);
