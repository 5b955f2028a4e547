// CDXSound: one DirectSound device and one static buffer holding a whole PCM
// sound, read from a WAVE file or "WAVE" resource, played once or looped.
// Used by one thread at a time.
#pragma once

#include "platform/dsound.h"
#include "platform/framework_core.h"
#include "platform/mmio.h"
#include "platform/waveformat.h"

class CWnd;

class CDXSound : public CObject {
    DECLARE_DYNAMIC(CDXSound)

public:
    CDXSound() = default;
    ~CDXSound() override;
    CDXSound(const CDXSound&) = delete;
    CDXSound& operator=(const CDXSound&) = delete;

    virtual BOOL LoadFromFile(CWnd* window, LPCSTR fileName);
    // Only the low 16 bits of id are used.
    virtual BOOL LoadFromResource(CWnd* window, UINT id);
    virtual void Release();
    // Plays from the current position; Play does not rewind.
    virtual BOOL Play(BOOL loop);
    // Stops and waits until the buffer no longer reports playing.
    virtual BOOL Stop();
    virtual BOOL Rewind();
    virtual BOOL IsPlaying();
    virtual BOOL IsBufferLost();
    // Replaces any loaded sound by the one read from source; on failure nothing
    // is loaded.
    virtual BOOL Load(CWnd* window, LPCSTR source, BOOL fromResource);

private:
    // Load's steps up to the buffer's creation.
    BOOL CreateBuffer(CWnd* window, LPCSTR source, BOOL fromResource);
    BOOL HasStatus(DWORD flag);
    // Release's work after the stop.
    void Drop();

    IDirectSound* m_pDS = nullptr;
    IDirectSoundBuffer* m_pBuffer = nullptr;
    WAVEFORMATEX* m_pFormat = nullptr;
    HMMIO m_hmmio = nullptr;
    MMCKINFO m_ckData{};
    MMCKINFO m_ckRiff{};
    CWnd* m_pWnd = nullptr;
};
