// SPDX-License-Identifier: GPL-3.0-or-later
// The speech module (see audio/speech_module.h): eSpeak NG, synthesising
// into memory. Everything but the entry point is hidden.

#include <espeak-ng/speak_lib.h>

#include <cstring>

#include "audio/speech_module.h"

namespace {

// Turns text into speech in memory: Start initialises the synthesiser and registers Collect, and
// Speak then passes a SinkCall through the library, which Collect reads back to hand each batch of
// samples to the caller's sink. Start has to come first, because it installs the callback.
struct SinkCall {
    ParloSpeechSink sink;
    void* context;
};

int Collect(short* wav, int count, espeak_EVENT* events) {
    const auto* call = static_cast<const SinkCall*>(events->user_data);
    // Without samples the sink is not called, and 0 lets synthesis go on.
    if (wav == nullptr || count <= 0) return 0;
    return call->sink(call->context, wav, count) != 0 ? 1 : 0;
}

int Start() {
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (rate <= 0) return 0;
    espeak_SetSynthCallback(Collect);
    return rate;
}

int SetVoice(const char* name) {
    return espeak_SetVoiceByName(name) == EE_OK ? 0 : 1;
}

int Speak(const char* text, ParloSpeechSink sink, void* context) {
    SinkCall call{sink, context};
    const espeak_ERROR e = espeak_Synth(text, std::strlen(text) + 1, 0, POS_CHARACTER, 0,
                                        espeakCHARS_UTF8, nullptr, &call);
    // Waiting here keeps call, a local, alive until the last callback has used it.
    return e == EE_OK && espeak_Synchronize() == EE_OK ? 0 : 1;
}

constexpr ParloSpeechEngine kEngine{Start, SetVoice, Speak};

}  // namespace

extern "C" __attribute__((visibility("default"))) const ParloSpeechEngine*
parlo_speech_engine_v1() {
    return &kEngine;
}
