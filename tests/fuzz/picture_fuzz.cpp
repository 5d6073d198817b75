// Any block handed to the picture reader: it reads only inside it, and what it accepts is whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedPicture picture;
    if (DecodePicture(data, size, picture)) {
        if (picture.width == 0 || picture.height == 0 || picture.width > kMaxPictureSide ||
            picture.height > kMaxPictureSide || picture.pixels.size() != size_t{picture.width} * picture.height * 4)
            std::abort();
        // Premultiplied: no colour exceeds its pixel's alpha.
        for (size_t i = 0; i < picture.pixels.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                if (picture.pixels[i + c] > picture.pixels[i + 3]) std::abort();
    }
    return 0;
}
