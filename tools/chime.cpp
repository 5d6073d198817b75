// A three-note rising chime (G5, C6, E6) with bell-like partials.
//
// Everything is fixed-point integer maths: libm's sin/exp and the compiler's
// freedom to fuse multiply-adds would otherwise let the output differ by a
// bit here and there between MSVC, GCC and ARM builds, and the committed WAV
// is compared byte for byte.
#include "chime.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr std::int64_t kRate = 44100;
constexpr std::int64_t kFrames = 70272;               // 1.593 s; the app expects this length
constexpr std::int64_t kPeak = 16384;                 // -6 dBFS
constexpr std::int64_t kOne = std::int64_t{1} << 30;  // Q30 unity

// Rounded division that behaves the same for negative values
// (C++17 leaves >> of a negative number to the implementation).
std::int64_t DivRound(std::int64_t num, std::int64_t den) {
    return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

std::int64_t MulQ30(std::int64_t a, std::int64_t b) {
    return DivRound(a * b, kOne);
}

// sin(2*pi*phase/2^32) in Q30.  Taylor series to x^13 on one quadrant, which
// is far below 16-bit resolution.
std::int64_t Sine(std::uint32_t phase) {
    const std::uint32_t quadrant = phase >> 30;
    std::int64_t x = phase & 0x3FFFFFFF;
    if (quadrant & 1) x = kOne - x;
    const std::int64_t kHalfPi = 1686629713;   // pi/2 in Q30
    const std::int64_t t = x * kHalfPi >> 30;  // angle, Q30, non-negative
    const std::int64_t t2 = t * t >> 30;
    std::int64_t s = kOne;
    for (std::int64_t d : {156, 110, 72, 42, 20, 6}) s = kOne - (t2 * s >> 30) / d;
    s = t * s >> 30;
    return quadrant & 2 ? -s : s;
}

// Per-sample decay factor for exp(-1/n) in Q30, n = time constant in frames.
// Four Taylor terms are exact to well under one Q30 step for n > 1000.
std::int64_t DecayFactor(std::int64_t n) {
    return kOne - DivRound(kOne, n) + DivRound(kOne, 2 * n * n) - DivRound(kOne, 6 * n * n * n);
}

struct Partial {
    std::int64_t ratio_milli;  // frequency relative to the note, x1000
    std::int64_t level;        // Q15
    std::int64_t decay_ms;     // time constant
};

// Fundamental, octave, the struck-bar "2.76" mode that makes it sound like a
// bell rather than an organ, and a short high glint.
constexpr Partial kPartials[] = {
    {1000, 32768, 420},
    {2000, 8500, 200},
    {2756, 4300, 95},
    {4070, 1500, 45},
};

struct Note {
    std::int64_t millihertz;
    std::int64_t start_ms;
    std::int64_t level;           // Q15
    std::int64_t sustain_ms_add;  // the last note rings longer
    std::int64_t pan_left;        // Q15 gains
    std::int64_t pan_right;
};

constexpr Note kNotes[] = {
    {783991, 0, 24000, 0, 32768, 26000},
    {1046502, 110, 27000, 0, 30000, 30000},
    {1318510, 220, 32768, 200, 26000, 32768},
};

constexpr std::int64_t kAttackFrames = 220;  // 5 ms: no click, still a strike
constexpr std::int64_t kFadeFrames = 15435;  // last 0.35 s go smoothly to zero
constexpr std::int64_t kRightDelay = 15;     // 0.34 ms: a little width
constexpr std::int64_t kDetuneMilli = 3;     // octave partial, +-0.3 % per side

std::vector<std::int64_t> RenderChannel(int channel) {
    std::vector<std::int64_t> out(static_cast<std::size_t>(kFrames), 0);
    for (const Note& note : kNotes) {
        const std::int64_t start = note.start_ms * kRate / 1000 + (channel == 1 ? kRightDelay : 0);
        const std::int64_t pan = channel == 0 ? note.pan_left : note.pan_right;
        for (const Partial& p : kPartials) {
            std::int64_t ratio = p.ratio_milli;
            if (ratio == 2000) ratio += channel == 0 ? -kDetuneMilli : kDetuneMilli;
            const std::int64_t freq = DivRound(note.millihertz * ratio, 1000);  // mHz
            const std::uint32_t step = static_cast<std::uint32_t>(DivRound(freq << 32, kRate * 1000));
            std::int64_t decay_ms = p.decay_ms;
            if (p.ratio_milli == 1000) decay_ms += note.sustain_ms_add;
            const std::int64_t factor = DecayFactor(decay_ms * kRate / 1000);
            const std::int64_t level = p.level * note.level / 32768 * pan / 32768;  // Q15
            std::uint32_t phase = 0;
            std::int64_t env = kOne;
            for (std::int64_t n = start; n < kFrames; ++n) {
                const std::int64_t age = n - start;
                std::int64_t v = MulQ30(env, Sine(phase)) * level / 32768;
                if (age < kAttackFrames) {
                    const std::int64_t a = age * 32768 / kAttackFrames;  // Q15
                    v = v * (a * a / 32768 * (3 * 32768 - 2 * a) / 32768) / 32768;
                }
                out[static_cast<std::size_t>(n)] += v;
                phase += step;
                env = env * factor >> 30;
            }
        }
    }
    return out;
}

void Put16(std::vector<unsigned char>& b, std::uint32_t v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void Put32(std::vector<unsigned char>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

void Patch32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

void PutTag(std::vector<unsigned char>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// INFO text: fixed field size, NUL terminated and NUL padded, plus the RIFF
// pad byte when the size is odd.
void PutInfo(std::vector<unsigned char>& b, const char* id, const std::string& text, std::uint32_t size) {
    PutTag(b, id);
    Put32(b, size);
    std::string field = text;
    field.resize(size, '\0');
    field.back() = '\0';
    b.insert(b.end(), field.begin(), field.end());
    if (size & 1) b.push_back(0);
}

}  // namespace

std::vector<unsigned char> MakeChime() {
    std::vector<std::int64_t> ch[2] = {RenderChannel(0), RenderChannel(1)};

    // Smooth fade to exact silence at the last frame, then one gain for both
    // channels so the loudest sample lands on kPeak.
    std::int64_t loudest = 1;
    for (auto& c : ch) {
        for (std::int64_t n = kFrames - kFadeFrames; n < kFrames; ++n) {
            const std::int64_t left = (kFrames - 1 - n) * 32768 / (kFadeFrames - 1);  // Q15
            std::int64_t& v = c[static_cast<std::size_t>(n)];
            v = v * (left * left / 32768) / 32768;
        }
        for (std::int64_t v : c) loudest = std::max(loudest, v < 0 ? -v : v);
    }

    const std::uint32_t data_bytes = static_cast<std::uint32_t>(kFrames * 4);
    std::vector<unsigned char> b;
    b.reserve(292 + data_bytes);
    PutTag(b, "RIFF");
    Put32(b, 0);  // patched below
    PutTag(b, "WAVE");

    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 2);
    Put32(b, static_cast<std::uint32_t>(kRate));
    Put32(b, static_cast<std::uint32_t>(kRate * 4));
    Put16(b, 4);
    Put16(b, 16);

    PutTag(b, "LIST");
    const std::size_t list_size_at = b.size();
    Put32(b, 0);
    PutTag(b, "INFO");
    PutInfo(b, "IART", "dirswitch", 32);
    PutInfo(b, "ICMT", "notice chime", 32);
    PutInfo(b, "ICRD", "2026", 5);
    PutInfo(b, "IGNR", "UI sound", 32);
    PutInfo(b, "INAM", "dirswitch notice chime", 32);
    PutInfo(b, "IPRD", "dirswitch", 32);
    PutInfo(b, "ISFT", "make_chime v1", 14);
    const std::uint32_t list_size = static_cast<std::uint32_t>(b.size() - list_size_at - 4);
    Patch32(b, list_size_at, list_size);

    PutTag(b, "data");
    Put32(b, data_bytes);
    for (std::int64_t n = 0; n < kFrames; ++n) {
        for (auto& c : ch) {
            const std::int64_t s = DivRound(c[static_cast<std::size_t>(n)] * kPeak, loudest);
            Put16(b, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(s))));
        }
    }

    const std::uint32_t riff_size = static_cast<std::uint32_t>(b.size() - 8);
    Patch32(b, 4, riff_size);
    return b;
}
