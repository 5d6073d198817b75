// Writes the notice chime:  make_chime <out.wav>
#include <cstdio>
#include <vector>

#include "chime.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_chime <out.wav>\n");
        return 2;
    }
    const std::vector<unsigned char> wav = MakeChime();
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    // Success needs every byte written, and the result is kept so the file is still closed on a
    // short write.
    const bool ok = std::fwrite(wav.data(), 1, wav.size(), f) == wav.size();
    // Closing can fail while flushing buffered bytes, so that counts as an error too.
    if (std::fclose(f) != 0 || !ok) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
