// Sounds: each plays on a thread of its own, from the program's stored data in place or else from
// a private copy of its samples.
// The threads and the lock are the system's own (not std::thread / std::mutex): those would link
// the POSIX-threads emulation into the program for this one use.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/portable/riff.h"
#include "platform/portable/text.h"
#include "platform/win32/runtime/runtime_internal.h"

namespace {

struct Playback {
    std::vector<unsigned char> copy;  // empty when the samples are stored constants
    const unsigned char* samples = nullptr;
    size_t sampleBytes = 0;
    WAVEFORMATEX format = {};
    HWAVEOUT device = nullptr;
    HANDLE bufferDone = nullptr;  // signalled by the device
    HANDLE stop = nullptr;        // signalled by the end of the program
    bool loop = false;
    std::atomic<bool> finished{false};
    HANDLE thread = nullptr;

    // Waits for the thread to end and releases it.
    void Join() {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
    }

    ~Playback() {
        // Normally joined at the end of the program; a test may simply return from main.
        if (thread) {
            SetEvent(stop);
            Join();
        }
        if (bufferDone) CloseHandle(bufferDone);
        if (stop) CloseHandle(stop);
    }
};

// Held only for moves in and out of the list, never while waiting for a thread.
class Lock {
public:
    Lock() { AcquireSRWLockExclusive(&lock_); }
    ~Lock() { ReleaseSRWLockExclusive(&lock_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    static SRWLOCK lock_;
};
SRWLOCK Lock::lock_ = SRWLOCK_INIT;

std::vector<std::unique_ptr<Playback>> g_playing;

DWORD WINAPI Play(void* data) {
    Playback* p = static_cast<Playback*>(data);
    // Opened here, not by the caller: the first open in a process is slow, and no device, or one
    // that refuses the format, just means silence.
    if (waveOutOpen(&p->device, WAVE_MAPPER, &p->format, reinterpret_cast<DWORD_PTR>(p->bufferDone), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        p->finished = true;
        return 0;
    }
    WAVEHDR header = {};
    header.lpData = reinterpret_cast<LPSTR>(const_cast<unsigned char*>(p->samples));
    header.dwBufferLength = static_cast<DWORD>(p->sampleBytes);
    bool stopped = false;
    do {
        header.dwFlags = 0;
        if (waveOutPrepareHeader(p->device, &header, sizeof header) != MMSYSERR_NOERROR) break;
        if (waveOutWrite(p->device, &header, sizeof header) == MMSYSERR_NOERROR) {
            HANDLE waits[2] = {p->bufferDone, p->stop};
            while (!(header.dwFlags & WHDR_DONE)) {
                if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
                    stopped = true;
                    waveOutReset(p->device);  // marks the buffer done
                    break;
                }
            }
        }
        while (waveOutUnprepareHeader(p->device, &header, sizeof header) == WAVERR_STILLPLAYING) Sleep(1);
    } while (p->loop && !stopped);
    waveOutReset(p->device);
    waveOutClose(p->device);
    p->finished = true;
    return 0;
}

// Joins the threads of sounds that have ended, so they do not pile up.
void ReapFinished() {
    std::vector<std::unique_ptr<Playback>> done;
    {
        Lock guard;
        for (size_t i = 0; i < g_playing.size();) {
            if (g_playing[i]->finished) {
                done.push_back(std::move(g_playing[i]));
                g_playing.erase(g_playing.begin() + i);
            } else {
                ++i;
            }
        }
    }
    for (auto& p : done) p->Join();
}

}  // namespace

bool PlaySoundData(ByteBlock sound, bool loop) {
    WaveImage wave;
    if (!ParseWave(sound.data, sound.size, wave)) return false;
    ReapFinished();

    auto p = std::make_unique<Playback>();
    if (IsStoredConstant(wave.samples, wave.sampleBytes)) {
        p->samples = wave.samples;
    } else {
        p->copy.assign(wave.samples, wave.samples + wave.sampleBytes);
        p->samples = p->copy.data();
    }
    p->sampleBytes = wave.sampleBytes;
    p->loop = loop;
    p->bufferDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    p->stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!p->bufferDone || !p->stop) return false;

    p->format.wFormatTag = wave.formatTag;
    p->format.nChannels = wave.channels;
    p->format.nSamplesPerSec = wave.sampleRate;
    p->format.nAvgBytesPerSec = wave.byteRate;
    p->format.nBlockAlign = wave.blockAlign;
    p->format.wBitsPerSample = wave.bitsPerSample;

    p->thread = CreateThread(nullptr, 0, Play, p.get(), 0, nullptr);
    if (!p->thread) return false;
    Lock guard;
    g_playing.push_back(std::move(p));
    return true;
}

namespace rt {

void StopAllSounds() {
    std::vector<std::unique_ptr<Playback>> all;
    {
        Lock guard;
        all.swap(g_playing);
    }
    for (auto& p : all) SetEvent(p->stop);
    for (auto& p : all) p->Join();
}

int32_t PlayingSoundCount() {
    ReapFinished();
    Lock guard;
    return static_cast<int32_t>(g_playing.size());
}

}  // namespace rt
