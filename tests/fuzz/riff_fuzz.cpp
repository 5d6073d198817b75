// Any block handed to the sound player: the checks never read outside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/portable/riff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WaveImage wave;
    if (ParseWave(data, size, wave)) {
        // What would be copied for playback lies inside the block and is not empty.
        if (wave.samples < data || wave.samples + wave.sampleBytes > data + size || wave.sampleBytes == 0) std::abort();
        if (wave.channels == 0 || wave.blockAlign == 0) std::abort();
    }
    return 0;
}
