// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libsndfile and libsoxr, loaded the first time a file is decoded or a prompt
// resampled. Most commands only read canonical prompts with the program's own
// WAV reader (convert, inspect, the radio commands); they start without the
// two libraries and the codecs libsndfile brings (FLAC, Vorbis, Opus, MPEG)
// and the threads libsoxr brings, which took about half of a convert's time.

#include <sndfile.h>
#include <soxr.h>

#include <string>

namespace parlo {

// The functions of the two libraries that decoding and resampling use.
struct CodecLibraries {
    decltype(&::sf_open_fd) openFd = nullptr;
    decltype(&::sf_readf_float) readFrames = nullptr;
    decltype(&::sf_error) error = nullptr;
    decltype(&::sf_strerror) errorText = nullptr;
    decltype(&::sf_close) close = nullptr;
    decltype(&::soxr_quality_spec) qualitySpec = nullptr;
    decltype(&::soxr_create) createResampler = nullptr;
    decltype(&::soxr_process) resample = nullptr;
    decltype(&::soxr_delete) deleteResampler = nullptr;
};

// What loading the libraries came to: the functions, or why there are none
// (a library or one of its functions is missing).
struct CodecLoad {
    const CodecLibraries* libraries = nullptr;
    std::string problem;
};

// Loads the libraries once, on the first call from any thread; later calls
// give the same answer.
const CodecLoad& LoadCodecLibraries();

}  // namespace parlo
