// The notice chime, built from integer arithmetic only so that every compiler
// and CPU produces the same bytes (the committed app/data/notice.wav is
// checked against this).
#pragma once

#include <vector>

// Complete RIFF WAVE file: 16-bit stereo PCM at 44.1 kHz, 281,380 bytes.
std::vector<unsigned char> MakeChime();
