// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The speech module: the text-to-speech engine in a library of its own,
// loaded only when the first prompt is spoken, so that the commands and
// windows that never speak load neither the engine nor what it brings with
// it (sound output, the sound server's client, X libraries). This table of
// functions is all that the program and the module share. The name of the
// entry point carries the table's version: a module built for another table
// is not found rather than called wrongly.

extern "C" {

// Receives the samples (16-bit, mono, at the engine's rate) as they are made;
// returns 0 to go on, anything else to stop the synthesis there.
using ParloSpeechSink = int (*)(void* context, const short* samples, int count);

struct ParloSpeechEngine {
    // Starts the engine; its sample rate, or 0 when it cannot start.
    int (*start)();
    // Chooses the voice of this name; 0 when it was chosen.
    int (*setVoice)(const char* name);
    // Speaks UTF-8 text into the sink; 0 when it was spoken, whole or up to
    // where the sink stopped it.
    int (*speak)(const char* text, ParloSpeechSink sink, void* context);
};

using ParloSpeechEntry = const ParloSpeechEngine* (*)();
}

namespace parlo {

inline constexpr const char* kSpeechModuleEntry = "parlo_speech_engine_v1";
// The module's file, looked for beside the running program, then in the
// program's library folder.
inline constexpr const char* kSpeechModuleFile = "parlo-speech.so";

}  // namespace parlo
